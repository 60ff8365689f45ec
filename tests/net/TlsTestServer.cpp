/*
 * Serves HTTPS and secure WebSocket on a loopback port with a certificate made at construction.
 * The constructor writes the certificate and key files, loads them into the TLS context, then
 * starts listening and runs the io_context on its own thread. Each accepted socket becomes a
 * TlsSession that does the handshake, reads one request and either answers it or turns into a
 * WebSocket. The destructor stops the loop and joins the thread before the state goes away.
 */
#include "TlsTestServer.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

namespace scmj::testing {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Adds one X.509 v3 extension given in OpenSSL's configuration syntax.
void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate because it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) throw std::runtime_error("cannot make a certificate extension");
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

void WriteSelfSigned(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // Versions count from zero, so 2 means v3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from an hour ago until a day from now, so a small clock difference does not make it
    // look not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // A self-signed certificate names itself as issuer. The name belongs to the certificate and
    // must not be freed separately.
    X509_set_issuer_name(certificate, name);
    AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(certificate, NID_subject_alt_name, "DNS:localhost");
    // Signing comes last because the signature covers all the fields and extensions set above.
    X509_sign(certificate, key, EVP_sha256());
    FILE* out = std::fopen(certificateFile.c_str(), "w");
    PEM_write_X509(out, certificate);
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "w");
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

// One client connection, kept alive by the handler of whatever operation is pending. When no
// handler is left it is destroyed and its socket closes.
class TlsSession : public std::enable_shared_from_this<TlsSession> {
public:
    TlsSession(tcp::socket socket, ssl::context& context) : _stream(std::move(socket), context) {}

    void Start() {
        _stream.async_handshake(ssl::stream_base::server, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            http::async_read(self->_stream, self->_buffer, self->_request,
                             [self](beast::error_code ec, std::size_t) {
                                 if (!ec) self->OnRequest();
                             });
        });
    }

private:
    void OnRequest() {
        if (websocket::is_upgrade(_request)) {
            // The TLS stream moves into the WebSocket with its handshake done, so _stream must not
            // be used after this. The upgrade request has already been read, which is why
            // async_accept is given it.
            _socket = std::make_unique<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>(std::move(_stream));
            _socket->async_accept(_request, [self = shared_from_this()](beast::error_code ec) {
                if (!ec) self->ReadSocket();
            });
            return;
        }
        _response.result(http::status::ok);
        _response.version(11);
        _response.body() = "secure";
        _response.prepare_payload();
        // The response is a member because it must outlive the write. No further read follows, so
        // a connection serves one plain request.
        http::async_write(_stream, _response, [self = shared_from_this()](beast::error_code, std::size_t) {});
    }

    // Throws away what arrives, but the read must stay pending for Beast to answer pings and
    // closes.
    void ReadSocket() {
        _socket->async_read(_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->_buffer.consume(self->_buffer.size());
            self->ReadSocket();
        });
    }

    beast::ssl_stream<beast::tcp_stream> _stream;
    std::unique_ptr<websocket::stream<beast::ssl_stream<beast::tcp_stream>>> _socket;
    beast::flat_buffer _buffer;
    http::request<http::string_body> _request;
    http::response<http::string_body> _response;
};

}  // namespace

struct TlsTestServer::State {
    std::filesystem::path certificate;
    asio::io_context io;
    ssl::context context{ssl::context::tls_server};
    // Declared after io because it is built on it, and so it is also destroyed first.
    tcp::acceptor acceptor{io};
    std::thread thread;

    void Accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;
            std::make_shared<TlsSession>(std::move(socket), context)->Start();
            Accept();
        });
    }
};

TlsTestServer::TlsTestServer(const std::filesystem::path& folder) : _state(std::make_unique<State>()) {
    _state->certificate = folder / "localhost.pem";
    const auto key = folder / "localhost.key";
    // The files must exist before the context loads them below.
    WriteSelfSigned(_state->certificate, key);
    _state->context.use_certificate_chain_file(_state->certificate.string());
    _state->context.use_private_key_file(key.string(), ssl::context::pem);
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    _state->acceptor.open(endpoint.protocol());
    _state->acceptor.bind(endpoint);
    _state->acceptor.listen();
    // Queued before the thread starts; otherwise run would find no work and return.
    _state->Accept();
    // A plain pointer is enough, since the destructor joins the thread before State is destroyed.
    _state->thread = std::thread([state = _state.get()] { state->io.run(); });
}

TlsTestServer::~TlsTestServer() {
    _state->io.stop();
    _state->thread.join();
}

std::uint16_t TlsTestServer::Port() const { return _state->acceptor.local_endpoint().port(); }

const std::filesystem::path& TlsTestServer::Certificate() const { return _state->certificate; }

}  // namespace scmj::testing
