#pragma once
// The renderer's failures. A Failure's message is the job's error text as the caller
// reads it; nothing of these crosses the C interface.

#include <stdexcept>
#include <string>

namespace zorva::video {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// The writer and encoder steps.
class EncoderFailure : public Failure {
public:
    explicit EncoderFailure(const std::string& message) : Failure(message) {}
};

// Thrown where the job's cancel flag is seen; not a failure.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace zorva::video
