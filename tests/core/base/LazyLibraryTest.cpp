#include "base/LazyLibrary.h"
#include "base/LibraryNames.h"

#include <gtest/gtest.h>

#include <zip.h>

namespace tanvel {
namespace {

// A reader whose library is missing must learn it as a null function with the reason, never crash.
TEST(LazyLibrary, MissingLibrariesAndFunctionsGiveNullWithTheReason)
{
    LazyLibrary missing("libtanvel-no-such-library.so.9");
    EXPECT_EQ(missing.Function<decltype(&::zip_discard)>("zip_discard"), nullptr);
    EXPECT_NE(missing.Error().find("libtanvel-no-such-library.so.9"), std::string::npos) << missing.Error();

    LazyLibrary zip(kZipLibrary);
    EXPECT_NE(zip.Function<decltype(&::zip_libzip_version)>("zip_libzip_version"), nullptr);
    EXPECT_TRUE(zip.Error().empty()) << zip.Error();
    EXPECT_EQ(zip.Function<void (*)()>("zip_no_such_function"), nullptr);
    EXPECT_NE(zip.Error().find("zip_no_such_function"), std::string::npos) << zip.Error();
    // The first failure is the one kept; the library itself stays usable.
    EXPECT_NE(zip.Function<decltype(&::zip_libzip_version)>("zip_libzip_version"), nullptr);
}

} // namespace
} // namespace tanvel
