#pragma once
// Floating-point numbers to and from characters with std::to_chars' and std::from_chars' rules
// (shortest text that reads back the same; no leading blanks or '+', no hexadecimal, the locale
// ignored). libc++ before 17 (the browser build's) has neither for floating point; there the C
// library writes and reads them.
#include <charconv>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#endif

namespace zentari {

template <class T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
    std::string copy(first, last);
    const bool refused = copy.empty() || copy.front() == ' ' || copy.front() == '\t' || copy.front() == '\n' ||
                         copy.front() == '\r' || copy.front() == '\f' || copy.front() == '\v' || copy.front() == '+' ||
                         copy.find_first_of("xX") != std::string::npos;
    if (refused) return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const long double read = std::strtold(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = static_cast<T>(read);
    return {stop, std::errc()};
#else
    return std::from_chars(first, last, value);
#endif
}

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
// The shortest %g text that reads back as value.
template <class T>
std::to_chars_result ShortestGeneral(char* first, char* last, T value) {
    char text[64];
    int length = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        length = std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (static_cast<T>(std::strtod(text, nullptr)) == value) break;
    }
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, std::errc()};
}
#endif

// Writes value into [first, last) as std::to_chars(first, last, value) does (for floating point
// where the library lacks it: the shortest round-trip text in %g form).
template <class T>
std::to_chars_result NumberToChars(char* first, char* last, T value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
    if constexpr (std::is_floating_point_v<T>) return ShortestGeneral(first, last, value);
    else return std::to_chars(first, last, value);
#else
    return std::to_chars(first, last, value);
#endif
}

// std::to_chars(first, last, value, std::chars_format::general) for floating point.
template <class T>
std::to_chars_result GeneralToChars(char* first, char* last, T value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
    return ShortestGeneral(first, last, value);
#else
    return std::to_chars(first, last, value, std::chars_format::general);
#endif
}

}  // namespace zentari
