#pragma once
// Pictures decoded on a thread of their own before their first draw: the pictures of the first
// screen are decoded while the window and its GL driver open, instead of after.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Image.h"

namespace zentari {

class PictureDecodeAhead {
public:
    // Starts decoding `paths` (under assetsDir) in their order.
    PictureDecodeAhead(std::string assetsDir, std::vector<std::string> paths);
    ~PictureDecodeAhead();  // pictures not yet begun are skipped
    PictureDecodeAhead(const PictureDecodeAhead&) = delete;
    PictureDecodeAhead& operator=(const PictureDecodeAhead&) = delete;

    // Whether `path` was asked for and not yet taken.
    bool Has(const std::string& path) const;
    // The decoded picture, waiting for it if it is still being decoded; null when it was not
    // asked for, was taken already, or is not a readable picture. Each is handed out once.
    ImagePtr Take(const std::string& path);

private:
    void Run(std::string assetsDir, std::vector<std::string> paths);

    struct Entry {
        bool done = false;
        ImagePtr image;
    };
    mutable std::mutex mutex_;
    std::condition_variable decoded_;
    std::map<std::string, Entry> entries_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace zentari
