#pragma once
// The kinds of error that goldmin raises. Routines report failure only by
// throwing one of these; the message is the error's whole text.

#include <stdexcept>
#include <string>

// The root of all errors.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// Errors that the processor signals.
class EExternal : public Exception {
public:
    using Exception::Exception;
};

// Floating-point faults.
class EMathError : public EExternal {
public:
    using EExternal::EExternal;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

// Underflow is masked, so nothing raises this; it exists for completeness of
// the family.
class EUnderflow : public EMathError {
public:
    EUnderflow() : EMathError("Floating point underflow") {}
};

// A text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A step or other argument with which a walk could never end.
class EArgumentOutOfRangeException : public Exception {
public:
    using Exception::Exception;
};

// A walk stopped on request: the progress operation of a long run throws it
// when the user cancels. It leaves a walk like any other error (what was
// handed over stays with the sinks), but it is no failure: the window tells
// the user in its own message instead of the error box.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};
