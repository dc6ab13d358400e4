// libssl and libcrypto are opened by the first call into OpenSSL, not at start, and the calls then
// reach the real library.
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <array>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/MappedLibraries.h"

namespace zentari {
namespace {

std::string Hex(const unsigned char* bytes, unsigned int size) {
    std::string out;
    char two[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

TEST(OpenSslOnFirstUseTest, TheLibrariesAreOpenedByTheFirstCallAndNotByAThreadsEnd) {
    FreshProcessChecks([](const Check& check) {
        check(!LibraryMapped("libssl") && !LibraryMapped("libcrypto"), "OpenSSL is not linked");
        // The network thread frees its OpenSSL state as it ends, used or not.
        std::thread([] { OPENSSL_thread_stop(); }).join();
        check(!LibraryMapped("libcrypto"), "a thread's end opens nothing");

        // The first calls come from several threads at once; each gets the one library.
        std::vector<const EVP_MD*> digests(8, nullptr);
        std::vector<std::thread> threads;
        for (auto& digest : digests) threads.emplace_back([&digest] { digest = EVP_sha256(); });
        for (auto& thread : threads) thread.join();
        bool same = digests[0] != nullptr;
        for (const EVP_MD* digest : digests) same = same && digest == digests[0];
        check(same, "every thread gets the same SHA-256");
        check(LibraryMapped("libssl") && LibraryMapped("libcrypto"), "the first call opens both");
    });
}

// Known answers: the forwarded calls are the library's own.
TEST(OpenSslOnFirstUseTest, ForwardedCallsGiveTheLibrarysAnswers) {
    const std::string abc = "abc";
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int size = 0;
    ASSERT_EQ(EVP_Digest(abc.data(), abc.size(), md.data(), &size, EVP_sha256(), nullptr), 1);
    EXPECT_EQ(Hex(md.data(), size), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // RFC 4231, test case 2.
    const std::string key = "Jefe", data = "what do ya want for nothing?";
    ASSERT_NE(HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
                   data.size(), md.data(), &size),
              nullptr);
    EXPECT_EQ(Hex(md.data(), size), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

    std::array<unsigned char, 32> random{};
    EXPECT_EQ(RAND_bytes(random.data(), int(random.size())), 1);
    EXPECT_NE(random, (std::array<unsigned char, 32>{}));

    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    ASSERT_NE(context, nullptr);
    SSL* ssl = SSL_new(context);
    ASSERT_NE(ssl, nullptr);
    EXPECT_EQ(SSL_set1_host(ssl, "example.org"), 1);
    SSL_free(ssl);
    SSL_CTX_free(context);
}

}  // namespace
}  // namespace zentari
