/*
 * Lets a test check how an item is drawn without any artwork. The class keeps one shared record
 * and passes it to each drawing it makes, and draw() writes its arguments there, so a test can
 * still read them after the drawing has been handed away. The record is empty until the first
 * draw, and a later draw overwrites it.
 */
#pragma once

#include "app/util/GameConfig/ItemClass.h"
#include "app/util/GameConfig/ItemDrawing.h"

#include <memory>
#include <optional>
#include <stdexcept>

// A drawing of a given size that records how it was last drawn and marks its origin pixel.
class FakeDrawing final : public ItemDrawing {
public:
    struct Call {
        double scale;
        double origin_x;
        double origin_y;
    };

    FakeDrawing(double w, double h, std::shared_ptr<std::optional<Call>> last_call)
        : m_width(w)
        , m_height(h)
        , m_last_call(std::move(last_call))
    {
    }

    double width() const override { return m_width; }
    double height() const override { return m_height; }
    void draw(vx::Bitmap& target, double scale, double origin_x, double origin_y) const override
    {
        *m_last_call = Call { scale, origin_x, origin_y };
        // The cast drops the fraction, so an origin of 12.7 marks pixel 12.
        int x = static_cast<int>(origin_x);
        int y = static_cast<int>(origin_y);
        if (x < target.width() && y < target.height())
            target.set_pixel(x, y, 0xff0000ff);
    }

private:
    double m_width;
    double m_height;
    std::shared_ptr<std::optional<Call>> m_last_call;
};

// A definition whose drawings are FakeDrawings; a size of -1 yields no drawing.
class FakeItemClass final : public ItemClass {
public:
    FakeItemClass(double w, double h)
        : m_width(w)
        , m_height(h)
    {
    }

    std::unique_ptr<ItemDrawing> make() const override
    {
        // The width alone decides: a negative one gives null whatever the height is.
        if (m_width < 0)
            return nullptr;
        return std::make_unique<FakeDrawing>(m_width, m_height, last_call);
    }

    std::shared_ptr<std::optional<FakeDrawing::Call>> last_call = std::make_shared<std::optional<FakeDrawing::Call>>();

private:
    double m_width;
    double m_height;
};
