/*
 * Checks that HyperlinkErrorText puts the same heading before every code's message. Codes without
 * a message of their own, the negative one included, fall back to "Unknown Error (n) occurred."
 * with the number written in.
 */
#include "base/HyperlinkError.h"

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

TEST(HyperlinkError, TextOfEachCode)
{
    const std::string head = "Unable to open hyperlink:\n\n";
    const struct {
        int code;
        std::string text;
    } cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {26, "A sharing violation occurred. "}, // the trailing space belongs to it
        {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {kNoAssociation, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        // Codes without a text of their own.
        {1, "Unknown Error (1) occurred."},
        {4, "Unknown Error (4) occurred."},
        {33, "Unknown Error (33) occurred."},
        {-2, "Unknown Error (-2) occurred."},
    };
    // Comparison is exact, so line breaks and the trailing space after code 26's text must match.
    for (const auto &c : cases)
        EXPECT_EQ(HyperlinkErrorText(c.code), head + c.text) << c.code;
}

} // namespace
