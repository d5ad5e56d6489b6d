#pragma once
// An environment variable set, or unset, for as long as the object lives;
// afterwards the variable is as it was, set to its old value or unset.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnvironmentVariable {
public:
    // The variable as it is, to be changed by Set.
    explicit ScopedEnvironmentVariable(const char* name) : name_(name)
    {
        if (const char* old = std::getenv(name))
            saved_ = old;
    }

    // value nullptr: unset.
    ScopedEnvironmentVariable(const char* name, const char* value) : ScopedEnvironmentVariable(name) { Set(value); }

    ~ScopedEnvironmentVariable()
    {
        if (saved_)
            setenv(name_.c_str(), saved_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

    // Another value while the object lives; nullptr unsets.
    void Set(const char* value)
    {
        if (value != nullptr)
            setenv(name_.c_str(), value, 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> saved_;
};
