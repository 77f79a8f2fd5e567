#pragma once

#include <stdexcept>
#include <string>

namespace ks {

// Every failure the core reports carries the text the user is shown; the window and the
// command line display what() unchanged.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A setting or field text that should have been a number.
class ConversionError : public Error {
public:
    using Error::Error;
};

// The settings file cannot be read, or a value cannot be written.
class SettingsError : public Error {
public:
    using Error::Error;
};

}  // namespace ks
