#pragma once
// The kinds of error that goldmin raises. Routines report failure only by
// throwing one of these; the message is the error's whole text.

#include <stdexcept>
#include <string>
#include <string_view>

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

// The error box's text: the message (UTF-8) with a full stop after it when
// its last character comes after '.' in character order, so that one ending
// in '.' or '!' gets none. The window's box and the batch program's reports
// both show it.
inline std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    // A character beyond ASCII ends in a byte above 0x7F, after '.' as the
    // character itself is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        text += '.';
    return text;
}
