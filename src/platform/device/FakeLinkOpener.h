/*
 * Records the addresses in call order, refused ones included, and answers with what set_accepts()
 * last chose, which is true at first.
 */
#pragma once

#include "platform/device/LinkOpener.h"

#include <vector>

namespace vx {

class FakeLinkOpener final : public LinkOpener {
public:
    bool open(std::string const& url) override
    {
        m_opened.push_back(url);
        return m_accepts;
    }

    void set_accepts(bool accepts) { m_accepts = accepts; }
    std::vector<std::string> const& opened() const { return m_opened; }

private:
    bool m_accepts { true };
    std::vector<std::string> m_opened;
};

}
