// The admin password, kept only as a salted PBKDF2-SHA256 hash, and the random tokens of
// sessions and forms.
//
//   "pbkdf2-sha256$ITERATIONS$SALT_HEX$HASH_HEX"
#pragma once
#include <string>

namespace villa_server {

std::string hashPassword(const std::string& password);
// Compares in constant time; false for a hash that is not in the form above.
bool verifyPassword(const std::string& password, const std::string& stored);
// `bytes` random bytes from OpenSSL, as hex.
std::string randomToken(int bytes = 32);
// A new password of letters and digits, for the first start.
std::string generatePassword();
bool sameSecret(const std::string& a, const std::string& b);

}  // namespace villa_server
