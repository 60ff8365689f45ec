#pragma once
// A loopback TLS server for the certificate checks: it makes a self-signed certificate for
// "localhost" at start, answers HTTPS requests with 200 "secure" and accepts WebSocket upgrades.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace scmj::testing {

class TlsTestServer {
public:
    // Writes the certificate and key into `folder`.
    explicit TlsTestServer(const std::filesystem::path& folder);
    ~TlsTestServer();

    std::uint16_t Port() const;
    // The certificate, to be trusted by the client under test.
    const std::filesystem::path& Certificate() const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace scmj::testing
