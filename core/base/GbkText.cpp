#include "base/GbkText.h"

#include <cerrno>
#include <iconv.h>

namespace tanvel {

namespace {

class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts the whole input; on a byte sequence it cannot take, appends the replacement and
    // skips one input byte (or a whole UTF-8 sequence when converting from UTF-8).
    std::string Run(std::string_view in, std::string_view replacement, bool fromUtf8) const
    {
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(in.data());
        std::size_t left = in.size();
        char buf[256];
        while (left > 0) {
            char *dst = buf;
            std::size_t room = sizeof buf;
            const std::size_t rc = iconv(m_cd, &src, &left, &dst, &room);
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (rc != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut short at the end): replace and step over it.
            out.append(replacement);
            std::size_t skip = 1;
            if (fromUtf8) {
                const auto lead = static_cast<unsigned char>(*src);
                skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                while (skip > 1 && (skip > left || (static_cast<unsigned char>(src[skip - 1]) & 0xC0) != 0x80))
                    --skip;
            }
            src += skip;
            left -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

std::string GbkToUtf8(std::string_view gbk)
{
    static thread_local const Converter c("UTF-8", "GBK");
    return c.Run(gbk, "\xEF\xBF\xBD", false);
}

std::string Utf8ToGbk(std::string_view utf8)
{
    static thread_local const Converter c("GBK", "UTF-8");
    return c.Run(utf8, "?", true);
}

} // namespace tanvel
