#pragma once

#include <string>

#include "engine/core/variant.hpp"
#include "engine/crypto/digest.hpp"
#include "src/rede/base64url.hpp"
#include "src/rede/cliente/google_oauth.hpp"
#include "tools/verificador_local/verificador_local.hpp"

namespace google_de_teste {

// An authorization code the stand-in's fake endpoint issues for the PKCE
// `verifier` and `nonce`, as the browser's redirect would carry it; empty
// when the endpoint refused.
inline std::string codigo(VerificadorLocal& servico, const std::string& verifier, const std::string& nonce,
                          const std::string& redirect) {
    engine::Variant q = engine::Variant::object();
    q["client_id"] = "test-client";
    q["redirect_uri"] = redirect;
    q["response_type"] = "code";
    q["scope"] = "openid email";
    q["state"] = "s";
    q["nonce"] = nonce;
    q["code_challenge"] = base64url(engine::sha256(verifier));
    q["code_challenge_method"] = "S256";
    const std::string r = servico.atender("GET /o/oauth2/v2/auth?" + GoogleOAuth::query(q) + " HTTP/1.1\r\n\r\n");
    const std::size_t l = r.find("Location: ");
    if (l == std::string::npos) {
        return {};
    }
    const std::size_t fim = r.find("\r\n", l);
    const std::string local = r.substr(l, fim - l);
    const auto p = GoogleOAuth::parametros(local.substr(local.find('?') + 1));
    return p && p->contains("code") ? p->at("code") : std::string();
}

}  // namespace google_de_teste
