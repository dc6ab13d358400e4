// libssl and libcrypto are opened by the first call into them instead of being linked: most runs
// never need TLS or a cipher before the player signs in or goes online (a window's start, a
// simulation), and loading the two libraries took about 3 ms of every start. Each function below
// stands in for the library's own with the same name and type and forwards to it; the compiler
// checks each against OpenSSL's own declaration. A function the code calls but this list lacks
// fails the link, so nothing reaches a library that was not opened.
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "platform/core/SharedLibrary.h"

// return type, name, parameters, arguments
#define ZENTARI_OPENSSL_FUNCTIONS(X)                                                                           \
    X(long, BIO_ctrl, (BIO * b, int cmd, long larg, void* parg), (b, cmd, larg, parg))                          \
    X(size_t, BIO_ctrl_pending, (BIO * b), (b))                                                                 \
    X(int, BIO_free, (BIO * a), (a))                                                                            \
    X(int, BIO_new_bio_pair, (BIO * *bio1, size_t writebuf1, BIO** bio2, size_t writebuf2),                     \
      (bio1, writebuf1, bio2, writebuf2))                                                                       \
    X(int, BIO_read, (BIO * b, void* data, int dlen), (b, data, dlen))                                          \
    X(int, BIO_write, (BIO * b, const void* data, int dlen), (b, data, dlen))                                   \
    X(void, ERR_clear_error, (void), ())                                                                        \
    X(unsigned long, ERR_get_error, (void), ())                                                                 \
    X(const char*, ERR_reason_error_string, (unsigned long e), (e))                                             \
    X(int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX * ctx, int type, int arg, void* ptr), (ctx, type, arg, ptr))    \
    X(void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))                                                     \
    X(EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), ())                                                          \
    X(int, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* outm, int* outl), (ctx, outm, outl))      \
    X(int, EVP_DecryptInit_ex,                                                                                  \
      (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,                  \
       const unsigned char* iv),                                                                                \
      (ctx, cipher, impl, key, iv))                                                                             \
    X(int, EVP_DecryptUpdate,                                                                                   \
      (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),                  \
      (ctx, out, outl, in, inl))                                                                                \
    X(int, EVP_Digest,                                                                                          \
      (const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type, ENGINE* impl), \
      (data, count, md, size, type, impl))                                                                      \
    X(int, EVP_DigestFinal_ex, (EVP_MD_CTX * ctx, unsigned char* md, unsigned int* s), (ctx, md, s))            \
    X(int, EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl), (ctx, type, impl))          \
    X(int, EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void* d, size_t cnt), (ctx, d, cnt))                      \
    X(int, EVP_DigestVerify,                                                                                    \
      (EVP_MD_CTX * ctx, const unsigned char* sigret, size_t siglen, const unsigned char* tbs, size_t tbslen),   \
      (ctx, sigret, siglen, tbs, tbslen))                                                                       \
    X(int, EVP_DigestVerifyInit,                                                                                \
      (EVP_MD_CTX * ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey),                   \
      (ctx, pctx, type, e, pkey))                                                                               \
    X(void, EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))                                                         \
    X(EVP_MD_CTX*, EVP_MD_CTX_new, (void), ())                                                                  \
    X(void, EVP_PKEY_free, (EVP_PKEY * pkey), (pkey))                                                           \
    X(EVP_PKEY*, EVP_PKEY_new_raw_public_key,                                                                   \
      (int type, ENGINE* e, const unsigned char* pub, size_t len), (type, e, pub, len))                         \
    X(int, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl), (ctx, out, outl))        \
    X(int, EVP_EncryptInit_ex,                                                                                  \
      (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,                  \
       const unsigned char* iv),                                                                                \
      (ctx, cipher, impl, key, iv))                                                                             \
    X(int, EVP_EncryptUpdate,                                                                                   \
      (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),                  \
      (ctx, out, outl, in, inl))                                                                                \
    X(const EVP_CIPHER*, EVP_aes_256_gcm, (void), ())                                                           \
    X(const EVP_MD*, EVP_sha256, (void), ())                                                                    \
    X(unsigned char*, HMAC,                                                                                     \
      (const EVP_MD* evp_md, const void* key, int key_len, const unsigned char* data, size_t data_len,          \
       unsigned char* md, unsigned int* md_len),                                                                \
      (evp_md, key, key_len, data, data_len, md, md_len))                                                       \
    X(void, OPENSSL_cleanse, (void* ptr, size_t len), (ptr, len))                                               \
    X(int, RAND_bytes, (unsigned char* buf, int num), (buf, num))                                               \
    X(long, SSL_CTX_ctrl, (SSL_CTX * ctx, int cmd, long larg, void* parg), (ctx, cmd, larg, parg))              \
    X(void, SSL_CTX_free, (SSL_CTX * ctx), (ctx))                                                               \
    X(void*, SSL_CTX_get_default_passwd_cb_userdata, (SSL_CTX * ctx), (ctx))                                    \
    X(void*, SSL_CTX_get_ex_data, (const SSL_CTX* ctx, int idx), (ctx, idx))                                    \
    X(SSL_verify_cb, SSL_CTX_get_verify_callback, (const SSL_CTX* ctx), (ctx))                                  \
    X(int, SSL_CTX_load_verify_locations, (SSL_CTX * ctx, const char* CAfile, const char* CApath),              \
      (ctx, CAfile, CApath))                                                                                    \
    X(SSL_CTX*, SSL_CTX_new, (const SSL_METHOD* meth), (meth))                                                  \
    X(void, SSL_CTX_set_default_passwd_cb_userdata, (SSL_CTX * ctx, void* u), (ctx, u))                         \
    X(int, SSL_CTX_set_default_verify_paths, (SSL_CTX * ctx), (ctx))                                            \
    X(int, SSL_CTX_set_ex_data, (SSL_CTX * ctx, int idx, void* data), (ctx, idx, data))                         \
    X(uint64_t, SSL_CTX_set_options, (SSL_CTX * ctx, uint64_t op), (ctx, op))                                   \
    X(void, SSL_CTX_set_verify, (SSL_CTX * ctx, int mode, SSL_verify_cb callback), (ctx, mode, callback))       \
    X(int, SSL_accept, (SSL * ssl), (ssl))                                                                      \
    X(int, SSL_connect, (SSL * ssl), (ssl))                                                                     \
    X(long, SSL_ctrl, (SSL * ssl, int cmd, long larg, void* parg), (ssl, cmd, larg, parg))                      \
    X(void, SSL_free, (SSL * ssl), (ssl))                                                                       \
    X(X509_VERIFY_PARAM*, SSL_get0_param, (SSL * ssl), (ssl))                                                   \
    X(int, SSL_get_error, (const SSL* s, int ret_code), (s, ret_code))                                          \
    X(void*, SSL_get_ex_data, (const SSL* ssl, int idx), (ssl, idx))                                            \
    X(int, SSL_get_shutdown, (const SSL* ssl), (ssl))                                                           \
    X(SSL*, SSL_new, (SSL_CTX * ctx), (ctx))                                                                    \
    X(int, SSL_read, (SSL * ssl, void* buf, int num), (ssl, buf, num))                                          \
    X(int, SSL_set1_host, (SSL * s, const char* hostname), (s, hostname))                                       \
    X(void, SSL_set_bio, (SSL * s, BIO* rbio, BIO* wbio), (s, rbio, wbio))                                      \
    X(int, SSL_set_ex_data, (SSL * ssl, int idx, void* data), (ssl, idx, data))                                 \
    X(int, SSL_shutdown, (SSL * s), (s))                                                                        \
    X(int, SSL_write, (SSL * ssl, const void* buf, int num), (ssl, buf, num))                                   \
    X(const SSL_METHOD*, TLS_client_method, (void), ())                                                         \
    X(const SSL_METHOD*, TLS_method, (void), ())                                                                \
    X(const SSL_METHOD*, TLS_server_method, (void), ())                                                         \
    X(int, X509_VERIFY_PARAM_set1_ip_asc, (X509_VERIFY_PARAM * param, const char* ipasc), (param, ipasc))

namespace zentari {
namespace {

// Keeps one table of function pointers into the opened library, and one macro list drives its
// three uses: a field per function, a lookup by name, and a global definition with C linkage that
// jumps through the field. The first listed function to be called goes through OpenSsl(), which
// fills the table once or ends the process, so a forwarder never sees a half-filled table. A
// separate atomic flag records that the opening happened, so that OPENSSL_thread_stop can ask
// without causing it. Its field is declared by hand because its forwarder differs from the others.
struct OpenSslFunctions {
// The pointer's type is taken from the OpenSSL header's declaration, so the field cannot drift
// from the real signature. The leading :: is needed because the field has the same name as the
// function: it makes the lookup go to the global function and not to the member being declared. A
// name that OpenSSL defines only as a macro has no function to take the address of, so the list
// must hold the function behind it, as SSL_ctrl and SSL_CTX_ctrl are.
#define ZENTARI_OPENSSL_POINTER(ret, name, params, args) decltype(&::name) name = nullptr;
    // Declares one field for each list entry; EVP_sha256, for example, becomes a pointer taking no
    // arguments and returning const EVP_MD*. All start as null and get their values in OpenSsl().
    ZENTARI_OPENSSL_FUNCTIONS(ZENTARI_OPENSSL_POINTER)
#undef ZENTARI_OPENSSL_POINTER
    void (*OPENSSL_thread_stop)() = nullptr;
    bool usable = false;
};

// Kept apart from the table because looking at the table means calling OpenSsl(), which would open
// the library. It is constant-initialized, so it already reads false to code that runs in other
// files' static constructors. It goes from false to true once and is never reset.
std::atomic<bool> opened{false};

// libssl's handle reaches libcrypto's functions too: it is among the libraries libssl needs.
const OpenSslFunctions& OpenSsl() {
    // A function-local static gives the once-only opening: the first caller runs the lambda, and
    // threads that arrive meanwhile wait until it has finished. The lambda must therefore not call
    // any of the forwarders below, directly or through something it uses, since that would enter
    // this same initialization again on the same thread.
    static const OpenSslFunctions functions = [] {
        // The table is built by two callbacks: the first names each pointer to look up, the second
        // receives the reason when the opening fails. The f inside the first callback is its own
        // parameter, the table being filled, and hides the const f declared here. The bind
        // parameter is auto because it is called with a different pointer type for nearly every
        // field.
        const OpenSslFunctions f = OpenFunctionTable<OpenSslFunctions>(
            "libssl.so.3",
            [](OpenSslFunctions& f, auto bind) {
// The # operator turns the entry's name into the text to look up, exactly as spelled in the list:
// RAND_bytes gives bind(f.RAND_bytes, "RAND_bytes"). Field and symbol name come from the same
// token, so a pointer cannot be paired with another function's name.
#define ZENTARI_OPENSSL_BIND(ret, name, params, args) bind(f.name, #name);
                // Covers the listed functions only; OPENSSL_thread_stop is not in the list and
                // needs its own bind call after this.
                ZENTARI_OPENSSL_FUNCTIONS(ZENTARI_OPENSSL_BIND)
#undef ZENTARI_OPENSSL_BIND
                bind(f.OPENSSL_thread_stop, "OPENSSL_thread_stop");
            },
            [](const std::string& why) {
                // A package dependency, like a linked library: without it the program could not
                // have started before, so it stops now, saying why.
                LogError("openssl", "cannot open libssl.so.3: ", why);
                std::fprintf(stderr, "zentari: cannot open libssl.so.3 (%s); install libssl3\n", why.c_str());
                // _Exit does not flush the stdio buffers, so output still waiting in any open
                // stream, including the message above, has to be written out here.
                std::fflush(nullptr);
                // This callback must not return: its callers are forwarders with no way to report
                // a missing library, and going on could mean a call through a null pointer. _Exit
                // also skips static destructors and atexit handlers, which matters because the
                // table's own initialization is still in progress here, and a destructor that
                // called OpenSSL would enter it again.
                std::_Exit(127);
            });
        // Set only after the table is filled, and paired with the acquire load in
        // OPENSSL_thread_stop. The static itself is not finished at this point, but a thread that
        // already sees true goes through OpenSsl() and waits there for the lambda to return, so it
        // still gets the complete table.
        opened.store(true, std::memory_order_release);
        return f;
    }();
    // The table is not changed after its initialization, so threads read it without a lock. It
    // holds only plain pointers and a bool and has no destructor to run, so objects destroyed at
    // program exit can still free their OpenSSL handles through the forwarders.
    return functions;
}

}  // namespace
}  // namespace zentari

extern "C" {

// The parameter and argument lists are parenthesized in each entry so that their commas do not
// split the macro's arguments. RAND_bytes expands to int RAND_bytes(unsigned char* buf, int num) {
// return zentari::OpenSsl().RAND_bytes(buf, num); }. The member access picks the pointer in the
// table, so the function does not call itself. Entries returning void use the same form, as C++
// allows returning a void expression.
#define ZENTARI_OPENSSL_FORWARD(ret, name, params, args) \
    ret name params { return zentari::OpenSsl().name args; }
// These definitions must stay at global scope with C linkage, so that calls compiled against the
// OpenSSL headers, Boost.Asio's included, link to them. Any of them may be the first call and then
// takes the time of the opening.
ZENTARI_OPENSSL_FUNCTIONS(ZENTARI_OPENSSL_FORWARD)
#undef ZENTARI_OPENSSL_FORWARD

// A thread's OpenSSL state exists only once the library is open: a thread that never used it has
// none to free, and its end must not open the library.
void OPENSSL_thread_stop(void) {
    // No thread with state to free is missed: a thread that has used a forwarder either ran the
    // initialization or waited for it, so it reads true here. A thread that reads false while
    // another is just opening the library has made no completed call through the table and can
    // leave at once.
    if (zentari::opened.load(std::memory_order_acquire)) zentari::OpenSsl().OPENSSL_thread_stop();
}

}  // extern "C"
