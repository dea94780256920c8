/*
 * Turns a password into a string that carries everything needed to check it later, and makes
 * random tokens and passwords from OpenSSL's generator. hashPassword draws a fresh salt, derives a
 * hash and writes both as hex beside the iteration count; verifyPassword reads the three back and
 * repeats the derivation. No state is kept between calls, so the caller stores the string.
 */
#include "villa-server/credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace villa_server {

namespace {

constexpr int kIterations = 200000;
constexpr int kHashBytes = 32;

std::string hex(const unsigned char* data, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

// Takes only an even number of digits in the lower case that hex writes: "3f" gives 3 * 16 + 15 =
// 63. After a false return, out may still hold the bytes decoded before the bad pair.
bool unhex(const std::string& text, std::vector<unsigned char>& out) {
    if (text.size() % 2) return false;
    auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = value(text[i]), lo = value(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

std::vector<unsigned char> randomBytes(int n) {
    std::vector<unsigned char> bytes(static_cast<size_t>(n));
    // Throwing here keeps the zero-filled buffer from being used as a salt or a token.
    if (RAND_bytes(bytes.data(), n) != 1) throw std::runtime_error("no random bytes from OpenSSL");
    return bytes;
}

std::vector<unsigned char> derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> out(kHashBytes);
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                      iterations, EVP_sha256(), kHashBytes, out.data());
    return out;
}

}  // namespace

std::string hashPassword(const std::string& password) {
    auto salt = randomBytes(16);
    auto hash = derive(password, salt, kIterations);
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + hex(salt.data(), salt.size()) + "$" +
           hex(hash.data(), hash.size());
}

bool verifyPassword(const std::string& password, const std::string& stored) {
    const std::string prefix = "pbkdf2-sha256$";
    if (stored.rfind(prefix, 0) != 0) return false;
    size_t a = stored.find('$', prefix.size());
    size_t b = a == std::string::npos ? a : stored.find('$', a + 1);
    if (b == std::string::npos) return false;
    int iterations = 0;
    try {
        iterations = std::stoi(stored.substr(prefix.size(), a - prefix.size()));
    } catch (const std::exception&) {
        return false;
    }
    std::vector<unsigned char> salt, expected;
    // The length test must come before CRYPTO_memcmp, which reads kHashBytes bytes from both
    // buffers.
    if (iterations < 1 || !unhex(stored.substr(a + 1, b - a - 1), salt) || !unhex(stored.substr(b + 1), expected) ||
        expected.size() != kHashBytes)
        return false;
    // The count comes from the stored string, so hashes made before a change of kIterations still
    // verify.
    auto hash = derive(password, salt, iterations);
    return CRYPTO_memcmp(hash.data(), expected.data(), kHashBytes) == 0;
}

std::string randomToken(int bytes) {
    auto data = randomBytes(bytes);
    return hex(data.data(), data.size());
}

std::string generatePassword() {
    // Leaves out l, o, I, O, 0 and 1, which are easily misread. Since 224 is 4 * 56, each letter
    // has exactly four byte values: byte 60 gives 60 % 56 = 4, the letter e.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string out;
    // 20 letters of 56: about 116 bits. Rejection keeps every letter equally likely.
    while (out.size() < 20)
        for (unsigned char b : randomBytes(32))
            if (b < 224 && out.size() < 20) out.push_back(alphabet[b % 56]);
    return out;
}

// The sizes must match first, because one count serves both buffers. Two empty strings are equal.
bool sameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace villa_server
