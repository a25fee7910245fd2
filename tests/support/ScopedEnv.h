#pragma once

// Sets (or, with nullptr, unsets) an environment variable for the life of the object.

#include <cstdlib>
#include <string>

namespace tanvel {

class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : m_name(name)
    {
        const char *old = std::getenv(name);
        m_had = old != nullptr;
        m_old = old ? old : "";
        Set(name, value);
    }
    ~ScopedEnv() { Set(m_name, m_had ? m_old.c_str() : nullptr); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    static void Set(const char *name, const char *value)
    {
#ifdef _WIN32
        _putenv_s(name, value ? value : ""); // an empty value removes the variable
#else
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
#endif
    }

    const char *m_name;
    bool m_had;
    std::string m_old;
};

} // namespace tanvel
