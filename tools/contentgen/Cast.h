#pragma once

#include <cstddef>

namespace vx {

// Which of frames.json "people" stand on an emoji's places. The cast turns with the emoji's
// place in the stream, so the catalogue does not preview one face everywhere; the second round
// starts half the list further on, so its cast shares no one with the first's when the list
// holds twice the places.
class Cast {
public:
    static constexpr std::size_t ROUNDS = 2;

    // Throws ContentError when there is nobody to stand.
    explicit Cast(std::size_t people);

    // The person on place `place` (0 for "p1" and its copy, 1 for "p2", 2 for "p3") of the
    // emoji at `emoji` in the stream.
    std::size_t person(std::size_t emoji, std::size_t place, std::size_t round = 0) const;

private:
    std::size_t m_people;
};

}
