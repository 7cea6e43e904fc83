/*
 * Picks people by stepping round the list: with 8 people, emoji 5, place 1, round 1 gives (5 + 1 +
 * 4) % 8 = 2.
 */
#include "tools/contentgen/Cast.h"

#include "tools/contentgen/ContentError.h"

namespace vx {

Cast::Cast(std::size_t people)
    : m_people(people)
{
    if (m_people == 0)
        throw ContentError("frames.json has no \"people\" to stand on the emojis' places");
}

std::size_t Cast::person(std::size_t emoji, std::size_t place, std::size_t round) const
{
    return (emoji + place + round * (m_people / ROUNDS)) % m_people;
}

}
