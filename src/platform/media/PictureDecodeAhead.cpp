/*
 * Decodes a fixed list of pictures on one worker thread, in list order, so that callers can
 * collect them later by path. The constructor enters each distinct path before the thread starts,
 * the worker fills the entries in, and Take waits for its entry and removes it. One mutex guards
 * the entries and the stop flag.
 */
#include "platform/PictureDecodeAhead.h"

#include <filesystem>

#include "platform/ImageCodec.h"

namespace zentari {

PictureDecodeAhead::PictureDecodeAhead(std::string assetsDir, std::vector<std::string> paths) {
    // Drops a repeated path, so the worker does not come back to an entry that Take has already
    // erased.
    std::erase_if(paths, [this](const std::string& path) { return !entries_.try_emplace(path).second; });
    worker_ = std::thread([this, assetsDir = std::move(assetsDir), paths = std::move(paths)]() mutable {
        Run(std::move(assetsDir), std::move(paths));
    });
}

PictureDecodeAhead::~PictureDecodeAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    worker_.join();
}

void PictureDecodeAhead::Run(std::string assetsDir, std::vector<std::string> paths) {
    for (const std::string& path : paths) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        // Decoded without the lock, so Has and Take stay free to run meanwhile.
        ImagePtr image = DecodeImageFile((std::filesystem::path(assetsDir) / path).string());
        {
            std::lock_guard lock(mutex_);
            Entry& entry = entries_.at(path);  // not taken before it is done
            entry.image = std::move(image);
            entry.done = true;
        }
        decoded_.notify_all();
    }
}

bool PictureDecodeAhead::Has(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return entries_.contains(path);
}

ImagePtr PictureDecodeAhead::Take(const std::string& path) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(path);
    if (it == entries_.end()) return nullptr;
    decoded_.wait(lock, [&] { return it->second.done; });
    ImagePtr image = std::move(it->second.image);
    entries_.erase(it);
    return image;
}

}  // namespace zentari
