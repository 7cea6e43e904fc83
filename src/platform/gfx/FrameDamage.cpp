#include "platform/gfx/FrameDamage.h"

#include <algorithm>

namespace vx {

namespace {

double area_of(Rect const& rect)
{
    return rect.empty() ? 0 : rect.width * rect.height;
}

// Worth one pass instead of two when the union wastes little.
bool worth_merging(Rect const& a, Rect const& b)
{
    if (!a.intersected(b).empty())
        return true;
    return area_of(a.united(b)) <= 1.25 * (area_of(a) + area_of(b));
}

}

std::vector<Rect> FrameDamage::between(
    std::vector<Painter::DrawnQuad> const& before, std::vector<Painter::DrawnQuad> const& after, Rect const& bounds)
{
    std::size_t const shorter = std::min(before.size(), after.size());
    // The quads that stayed at both ends line up; what lies between them changed.
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    std::vector<Rect> areas;
    auto add = [&](Painter::DrawnQuad const& quad) {
        Rect box = quad.pixel_box().intersected(bounds);
        if (!box.empty())
            areas.push_back(box);
    };
    std::size_t const middle_before = before.size() - head - tail;
    std::size_t const middle_after = after.size() - head - tail;
    bool const paired = middle_before == middle_after;
    // The first quad of the new frame after every change: it and those after it are the same
    // in both frames.
    std::size_t unchanged_from = head;
    for (std::size_t i = 0; i < std::max(middle_before, middle_after); ++i) {
        // With as many quads on both sides (a pose, a scroll) they pair up one to one.
        if (paired && before[head + i] == after[head + i])
            continue;
        if (i < middle_before)
            add(before[head + i]);
        if (i < middle_after)
            add(after[head + i]);
        unchanged_from = paired ? head + i + 1 : head + middle_after;
    }
    return merged(uncovered(std::move(areas), after, unchanged_from));
}

// An area that an unchanged opaque quad drawn after every change covers shows that quad, as it
// did before: the avatars behind a full-screen page move without anything to draw.
std::vector<Rect> FrameDamage::uncovered(
    std::vector<Rect> areas, std::vector<Painter::DrawnQuad> const& after, std::size_t unchanged_from)
{
    std::vector<Rect> covers;
    for (std::size_t i = unchanged_from; i < after.size(); ++i)
        if (after[i].covers)
            covers.push_back(after[i].covered_box());
    if (covers.empty())
        return areas;
    std::erase_if(areas, [&](Rect const& area) {
        return std::any_of(
            covers.begin(), covers.end(), [&](Rect const& cover) { return cover.intersected(area) == area; });
    });
    return areas;
}

std::vector<Rect> FrameDamage::merged(std::vector<Rect> areas)
{
    if (areas.empty())
        return {};
    Rect all = areas.front();
    for (auto const& area : areas)
        all = all.united(area);
    std::vector<Rect> result;
    for (Rect area : areas) {
        // The grown area may now meet rectangles it missed before.
        for (bool grew = true; grew;) {
            grew = false;
            for (auto it = result.begin(); it != result.end(); ++it) {
                if (worth_merging(*it, area)) {
                    area = area.united(*it);
                    result.erase(it);
                    grew = true;
                    break;
                }
            }
        }
        result.push_back(area);
        // Many scattered pieces are not worth sorting out one by one.
        if (result.size() > 4 * MAX_AREAS)
            return { all };
    }
    if (result.size() > MAX_AREAS)
        return { all };
    return result;
}

}
