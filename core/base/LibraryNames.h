#pragma once

// The file names of the libraries the program opens on first use (LazyLibrary.h), as each system
// names them: Debian's sonames, and the DLLs of the Windows build beside the program.

namespace tanvel {

#ifdef _WIN32
inline constexpr const char *kSqlcipherLibrary = "libsqlcipher-0.dll";
inline constexpr const char *kCryptoLibrary = "libcrypto-3-x64.dll";
inline constexpr const char *kNettleLibrary = "libnettle-8.dll"; // not shipped: OpenSSL stretches the key
inline constexpr const char *kZipLibrary = "libzip.dll";
inline constexpr const char *kFreexlLibrary = "libfreexl-1.dll";
inline constexpr const char *kChmLibrary = "chm.dll";
#else
inline constexpr const char *kSqlcipherLibrary = "libsqlcipher.so.0";
inline constexpr const char *kCryptoLibrary = "libcrypto.so.3";
inline constexpr const char *kNettleLibrary = "libnettle.so.8";
inline constexpr const char *kZipLibrary = "libzip.so.4";
inline constexpr const char *kFreexlLibrary = "libfreexl.so.1";
inline constexpr const char *kChmLibrary = "libchm.so.1";
#endif

} // namespace tanvel
