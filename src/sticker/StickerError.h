#pragma once

#include <stdexcept>

// Bad input to the sticker renderer: the message names the argument, file, emoji or item.
class StickerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
