#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A private key and its certificate, both PEM.
struct KeyAndCertificate {
    std::string key_pem;
    std::string certificate_pem;
};

// A new RSA key and a self-signed X.509 certificate for it, signed with
// SHA-256, with a random serial and the validity given here explicitly (from
// now, for `valid_days`). `subject` lists name entries from the most general
// ("C") to the most specific ("CN"). `alt_names` become the
// subjectAltName extension, each as "IP:127.0.0.1" or "DNS:example.org"; a
// TLS client checks an address or host against these, not against the
// subject. Empty when any step fails.
std::optional<KeyAndCertificate> make_self_signed(const std::vector<std::pair<std::string, std::string>>& subject,
                                                  int rsa_bits, int64_t valid_days,
                                                  const std::vector<std::string>& alt_names = {});

}  // namespace engine
