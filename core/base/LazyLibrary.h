#pragma once

// A shared library opened the first time one of its functions is wanted. Readers that most starts
// never use (workbooks, help books) would otherwise be loaded, relocated and partly paged in
// before the main window shows.

#include <string>

namespace tanvel {

class LazyLibrary {
public:
    // Once opened, the library stays for the rest of the process.
    explicit LazyLibrary(std::string soname) : m_soname(std::move(soname)) {}
    LazyLibrary(const LazyLibrary &) = delete;
    LazyLibrary &operator=(const LazyLibrary &) = delete;

    // The function of that name, or nullptr (and Error() says why) when the library or the
    // function cannot be found. F is the function's pointer type, as decltype(&name) gives it.
    template <class F> F Function(const char *name) { return reinterpret_cast<F>(Symbol(name)); }

    const std::string &Soname() const { return m_soname; }
    // dlerror()'s words for the first failure, empty while all went well.
    const std::string &Error() const { return m_error; }

private:
    void *Symbol(const char *name);

    std::string m_soname;
    void *m_handle = nullptr;
    bool m_tried = false;
    std::string m_error;
};

// Declares a member holding the library function `name`, looked up in the LazyLibrary `library`
// (a member declared before it), with the function's own type from its header.
#define TANVEL_LAZY_FUNCTION(library, name) decltype(&::name) name = library.Function<decltype(&::name)>(#name)

// A table of one library's functions, made on first use: a struct with a LazyLibrary member
// `library` followed by its TANVEL_LAZY_FUNCTIONs. Null when the library or any of the functions
// cannot be found.
template <class Functions> const Functions *LoadedFunctions()
{
    static const Functions functions;
    return functions.library.Error().empty() ? &functions : nullptr;
}

} // namespace tanvel
