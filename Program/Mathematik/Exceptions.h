#pragma once

#include <stdexcept>
#include <string>

// The program's exception hierarchy. Messages are UTF-8 and carry the German texts the
// user sees; an exception that reaches the event loop is shown in a message box.

// The standard exception: impossible values and misuse ("Unerwarteter ...").
class Exception : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class EVLTException : public Exception
{
public:
    using Exception::Exception;
};

// Run-time library errors that the computations raise.
class ERangeError : public Exception
{
public:
    using Exception::Exception;
};

class EListError : public Exception
{
public:
    using Exception::Exception;
};

class EDivByZero : public Exception
{
public:
    using Exception::Exception;
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

class EIntOverflow : public Exception
{
public:
    using Exception::Exception;
};

// A NaN, an infinity or an out-of-range value on its way to an integer.
class EInvalidOp : public Exception
{
public:
    using Exception::Exception;
};
