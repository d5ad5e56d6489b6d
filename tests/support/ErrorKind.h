#pragma once
// The kind of an error as the tests compare it: the exception's own type,
// by its readable name, so that a failure says which kind came instead.

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

inline std::string KindName(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : type.name();
}

// The kind of the error caught.
inline std::string KindOf(const std::exception& error) { return KindName(typeid(error)); }

// The kind E, to compare with what KindOf gives.
template <class E>
std::string KindOf()
{
    return KindName(typeid(E));
}
