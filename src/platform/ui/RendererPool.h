#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vx {

// The renderers of a scrolling list, by layout position. Each pass hands out renderers for the
// positions in view: a position keeps the renderer it had, the others get renderers that went
// out of view, then spare ones, then new ones from the factory.
template<typename Renderer> class RendererPool {
public:
    using Factory = std::function<std::shared_ptr<Renderer>()>;

    // The positions (ascending) get renderers; `released` receives the ones that no longer show
    // a position, `added` the ones that did not show any before. Both are for the list to
    // attach or detach.
    void assign(std::vector<int> const& positions, Factory const& make,
        std::vector<std::shared_ptr<Renderer>>& released, std::vector<std::shared_ptr<Renderer>>& added)
    {
        std::map<int, std::shared_ptr<Renderer>> kept;
        for (auto it = m_active.begin(); it != m_active.end();) {
            if (std::binary_search(positions.begin(), positions.end(), it->first)) {
                kept.insert(*it);
                it = m_active.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<std::shared_ptr<Renderer>> leaving;
        for (auto& [position, renderer] : m_active)
            leaving.push_back(renderer);
        for (int position : positions) {
            if (kept.contains(position))
                continue;
            std::shared_ptr<Renderer> renderer;
            if (!leaving.empty()) {
                renderer = leaving.back();
                leaving.pop_back();
            } else if (!m_spare.empty()) {
                renderer = m_spare.back();
                m_spare.pop_back();
                added.push_back(renderer);
            } else {
                renderer = make();
                added.push_back(renderer);
            }
            kept.emplace(position, std::move(renderer));
        }
        for (auto& renderer : leaving) {
            released.push_back(renderer);
            m_spare.push_back(renderer);
        }
        m_active = std::move(kept);
    }

    // Drops every renderer (a new factory makes different ones).
    std::vector<std::shared_ptr<Renderer>> clear()
    {
        std::vector<std::shared_ptr<Renderer>> all;
        for (auto& [position, renderer] : m_active)
            all.push_back(renderer);
        m_active.clear();
        m_spare.clear();
        return all;
    }

    std::map<int, std::shared_ptr<Renderer>> const& active() const { return m_active; }

private:
    std::map<int, std::shared_ptr<Renderer>> m_active;
    std::vector<std::shared_ptr<Renderer>> m_spare;
};

}
