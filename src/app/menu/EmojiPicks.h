#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The emojis the user applied last and the ones marked with a heart, kept on the device (area
// "data" of the store), so both survive a restart. Read from the store on first use.
class EmojiPicks {
public:
    static constexpr std::size_t RECENT_COUNT = 12;

    // Most recent first, at most RECENT_COUNT.
    static std::vector<std::string> const& recent();
    // In the order they were marked.
    static std::vector<std::string> const& favourites();
    static bool is_favourite(std::string_view id);

    // The emoji went into the frame as the user's choice: first of the recent ones.
    static void applied(std::string const& id);
    // Marks or unmarks the emoji; returns whether it is a favourite now.
    static bool toggle_favourite(std::string const& id);

    // Forgets what was read, so the next use reads the store again.
    static void reset();

private:
    static void load();
    static void save(std::string_view key, std::vector<std::string> const& ids);

    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        bool loaded { false };
        std::vector<std::string> recent;
        std::vector<std::string> favourites;
    };
    static State s_state;
};
