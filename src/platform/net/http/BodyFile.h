#pragma once
// An answer's body written to a private file as it arrives, hashed on the way (HttpRequest::bodyFile).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Digest.h"

namespace zentari::http_detail {

class BodyFile {
public:
    explicit BodyFile(std::string path) : path_(std::move(path)) {}
    ~BodyFile();
    BodyFile(const BodyFile&) = delete;
    BodyFile& operator=(const BodyFile&) = delete;

    // Creates (or empties) the file with mode 0600, never through a symbolic link.
    bool Open(std::string* error);
    bool Write(std::string_view bytes, std::string* error);
    // Closes the file; the byte count and hex SHA-256 of what was written.
    bool Close(uint64_t* bytes, std::string* sha256Hex, std::string* error);
    // Closes and removes it (a failed transfer).
    void Discard();
    uint64_t Written() const { return written_; }

private:
    std::string path_;
    int fd_ = -1;
    uint64_t written_ = 0;
    Sha256Stream hash_;
};

}  // namespace zentari::http_detail
