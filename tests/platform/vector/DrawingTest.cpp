/*
 * Turns small SVG texts into drawings through definition() and make_drawing() and checks the
 * resulting children, boxes and frames. A child's bounds() are in its own coordinates and
 * placed_bounds() in its parent's, and many expected numbers come from that difference. Problems
 * that still leave something to draw are collected as issues with a line number, while a document
 * that cannot be drawn throws SvgError.
 */
#include "platform/vector/Drawing.h"

#include "platform/vector/SvgTestUtil.h"

#include <gtest/gtest.h>

namespace {

using vx::Drawing;
using vx::Rect;
using vx::SvgError;
using vx::SvgParser;
using vx::test::definition;
using vx::test::svg;

TEST(Drawing, NamedChildrenCarryPlacementAndBothBoxes)
{
    auto drawing = definition(svg(R"svg(
        <g id="body_top" transform="translate(10,20) scale(2,3)">
          <rect x="-5" y="-4" width="10" height="8" fill="red"/>
        </g>
        <rect id="strap" width="4" height="2" stroke="black" stroke-width="2"/>
        <circle cx="100" cy="0" r="1"/>
        <g id="hidden" display="none"><rect width="5" height="5"/></g>
        <g><rect id="nested" width="1" height="1"/></g>)svg"))
                       ->make_drawing();

    // Children are the named elements at the top level: the circle has no id, nested sits inside
    // an unnamed group, and hidden is not displayed.
    ASSERT_EQ(drawing.children().size(), 2u);
    auto const& top = drawing.children()[0];
    EXPECT_EQ(top.name(), "body_top");
    EXPECT_EQ(top.x(), 10);
    EXPECT_EQ(top.y(), 20);
    EXPECT_EQ(top.scale_x(), 2);
    EXPECT_EQ(top.scale_y(), 3);
    EXPECT_EQ(top.bounds(), (Rect { -5, -4, 10, 8 }));
    // Offset plus scale times corner: x = 10 + 2 * -5 = 0 and y = 20 + 3 * -4 = 8; the size 10 x 8
    // grows to 20 x 24.
    EXPECT_EQ(top.placed_bounds(), (Rect { 0, 8, 20, 24 }));

    // The stroke counts, half its width on every side.
    EXPECT_EQ(drawing.child("strap")->bounds(), (Rect { -1, -1, 6, 4 }));
    EXPECT_EQ(drawing.child("hidden"), nullptr);
    EXPECT_EQ(drawing.child("nested"), nullptr);
    // Unnamed shapes count here though they are not children: the circle reaches x = 101, the
    // strap's stroke starts at -1, -1, and body_top ends at y = 32, which gives 102 x 33.
    EXPECT_EQ(drawing.bounds(), (Rect { -1, -1, 102, 33 }));
    EXPECT_EQ(drawing.width(), 102);
}

TEST(Drawing, PlacementDecomposesRotationAndMirror)
{
    auto drawing = definition(svg(R"svg(
        <rect id="turned" width="10" height="10" transform="translate(5 6) rotate(90) scale(2 3)"/>
        <rect id="mirrored" width="10" height="10" transform="matrix(-1 0 0 1 0 0)"/>)svg"))
                       ->make_drawing();
    auto const* turned = drawing.child("turned");
    EXPECT_NEAR(turned->rotation_degrees(), 90, 1e-9);
    EXPECT_NEAR(turned->scale_x(), 2, 1e-9);
    EXPECT_NEAR(turned->scale_y(), 3, 1e-9);
    EXPECT_NEAR(turned->x(), 5, 1e-9);
    auto const* mirrored = drawing.child("mirrored");
    // A mirror in x comes out as a half turn plus a flip in y: the x axis points at 180 degrees,
    // and turning by 180 after scaling by (1, -1) equals scaling by (-1, 1).
    EXPECT_NEAR(mirrored->rotation_degrees(), 180, 1e-9);
    EXPECT_NEAR(mirrored->scale_y(), -1, 1e-9);
}

TEST(Drawing, BoundsFollowStrokeTransformClipAndVisibility)
{
    struct Case {
        char const* body;
        Rect expected;
    };
    // In the first case half the stroke is 1, stretched to 3 along x, so x runs from -3 to 33 and
    // y from -1 to 11. In the last drawn case the offsets add up, 5 + 1 = 6. The clip path and the
    // shape d are defined after their use, so references must also work forwards.
    Case const cases[] = {
        // The stroke grows with the transform along each axis.
        { R"svg(<rect width="10" height="10" stroke="red" stroke-width="2" transform="scale(3,1)"/>)svg",
            { -3, -1, 36, 12 } },
        { R"svg(<rect width="100" height="100" clip-path="url(#c)"/><clipPath id="c"><circle cx="50" cy="50" r="10"/></clipPath>)svg",
            { 40, 40, 20, 20 } },
        // Caps count as if round, whatever their kind: half the width on every side.
        { R"svg(<line x1="0" y1="5" x2="10" y2="5" stroke="red"/>)svg", { -0.5, 4.5, 11, 1 } },
        // A shape that paints nothing and one that is hidden take no room; a hidden group's
        // visible child does.
        { R"svg(<rect width="10" height="10" fill="none"/><rect x="1" y="1" width="2" height="2"/>)svg",
            { 1, 1, 2, 2 } },
        { R"svg(<g visibility="hidden"><rect width="50" height="50"/><rect x="1" y="1" width="2" height="2" visibility="visible"/></g>)svg",
            { 1, 1, 2, 2 } },
        { R"svg(<path d="M0 0 Q 10 20 20 0" fill="none" stroke="blue" stroke-width="0"/>)svg", { 0, 0, 0, 0 } },
        { R"svg(<g transform="translate(5,5)"><use href="#d" x="1"/></g><defs><rect id="d" width="2" height="3"/></defs>)svg",
            { 6, 5, 2, 3 } },
        { "", { 0, 0, 0, 0 } },
    };
    // The body is printed on failure because the cases share this one check.
    for (auto const& c : cases)
        EXPECT_EQ(definition(svg(c.body))->make_drawing().bounds(), c.expected) << c.body;
}

TEST(Drawing, UseIsAChildPlacedByItsTransformAndOffset)
{
    auto drawing = definition(svg(R"svg(
        <defs><path id="leaf" d="M0 0 L10 0 L10 10 Z" fill="green"/></defs>
        <use id="a" xlink:href="#leaf" x="5" y="5" transform="scale(2)"/>)svg"))
                       ->make_drawing();
    auto const* a = drawing.child("a");
    ASSERT_NE(a, nullptr);
    // The transform applies to the offset as well: 5 * 2 = 10. The offset moves the placement, not
    // the shape, so bounds() still starts at 0, 0.
    EXPECT_EQ(a->x(), 10);
    EXPECT_EQ(a->scale_x(), 2);
    EXPECT_EQ(a->bounds(), (Rect { 0, 0, 10, 10 }));
    EXPECT_EQ(a->placed_bounds(), (Rect { 10, 10, 20, 20 }));
}

TEST(Drawing, LabelledFramesHoldTheirOwnChildren)
{
    auto drawing = definition(svg(R"svg(
        <rect id="shared" width="1" height="1"/>
        <g data-frame="happy" transform="translate(100,0)">
          <rect id="bg" x="-100" width="200" height="10"/>
          <g id="p1" transform="translate(-50,30)"/>
        </g>
        <g data-frame="sad"><rect id="fg" width="3" height="4"/></g>)svg"))
                       ->make_drawing();

    EXPECT_EQ(drawing.frame_labels(), (std::vector<std::string> { "happy", "sad" }));
    EXPECT_EQ(drawing.current_label(), "happy");
    std::vector<std::string> names;
    for (auto const& child : drawing.children())
        names.push_back(child.name());
    // shared stands outside the labelled groups, so it belongs to both frames. A frame's group
    // adds no level of its own: its children appear directly, after shared.
    EXPECT_EQ(names, (std::vector<std::string> { "shared", "bg", "p1" }));
    // A place marker draws nothing but still has its position, through the frame's transform.
    EXPECT_EQ(drawing.child("p1")->x(), 50);
    EXPECT_EQ(drawing.child("p1")->y(), 30);
    EXPECT_EQ(drawing.child("p1")->bounds(), (Rect {}));
    // bg runs from -100 + 100 = 0 to 200. p1 sits at y = 30 but has no size, so the height stays
    // 10.
    EXPECT_EQ(drawing.bounds(), (Rect { 0, 0, 200, 10 }));

    EXPECT_TRUE(drawing.goto_frame("sad"));
    EXPECT_EQ(drawing.children().size(), 2u);
    EXPECT_NE(drawing.child("fg"), nullptr);
    EXPECT_EQ(drawing.child("bg"), nullptr);
    // An unknown label returns false and leaves the current frame as it was.
    EXPECT_FALSE(drawing.goto_frame("angry"));
    EXPECT_EQ(drawing.current_label(), "sad");

    // Each instance holds its own frame.
    EXPECT_EQ(drawing.definition().make_drawing().current_label(), "happy");
}

TEST(Drawing, UnsupportedContentIsReportedWithItsLineAndSkipped)
{
    std::vector<SvgParser::Issue> issues;
    auto drawing = definition(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="x">
<text id="t">hello</text>
<rect id="r" width="4" height="4" filter="url(#f)" style="fill:red; mask: url(#m); font-size: 3"/>
<path id="p" d="M0 0 L10 0 L 10 x 20"/>
<sodipodi:namedview xmlns:sodipodi="y"/>
<rect width="1" height="1" fill="url(#nowhere)" inkscape:label="ok"/>
<use href="#u"/><g id="u"><use href="#u"/></g>
</svg>)svg",
        &issues)
                       ->make_drawing();

    std::vector<std::pair<int, std::string>> got;
    for (auto const& issue : issues)
        got.emplace_back(issue.line, issue.text);
    // The namedview element, the inkscape label and font-size are passed over without a report.
    // Character 17 counts from one and is the x in the path data. The inner use element is reached
    // twice, through the outer one and in its own group, hence two equal entries.
    std::vector<std::pair<int, std::string>> expected {
        { 2, "unsupported element <text>, skipped" },
        { 3, "unsupported attribute filter on <rect>, ignored" },
        { 3, "unsupported style property mask, ignored" },
        { 4, "path data cannot be read at character 17, drawn up to there" },
        { 6, "paint refers to #nowhere, which is no gradient; nothing painted" },
        { 7, "<use> refers to itself through #u, skipped" },
        { 7, "<use> refers to itself through #u, skipped" },
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(drawing.child("t"), nullptr);
    EXPECT_EQ(drawing.child("r")->bounds(), (Rect { 0, 0, 4, 4 }));
    // What came before the bad character is kept: one flat segment from 0 to 10, so the height is
    // 0.
    EXPECT_EQ(drawing.child("p")->bounds(), (Rect { 0, 0, 10, 0 }));
}

TEST(Drawing, DocumentsThatCannotBeDrawnAreRefused)
{
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += "<g>";
    for (int i = 0; i < 70; ++i)
        deep += "</g>";
    // Each level uses the one below ten times: a billion elements from a few lines.
    std::string bomb = R"svg(<defs><rect id="l0" width="1" height="1"/>)svg";
    // Level 5 alone already stands for 10^5 rectangles. The limit has to count expanded elements,
    // as the text itself holds just 91 use tags.
    for (int level = 1; level <= 9; ++level) {
        bomb += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i)
            bomb += "<use href=\"#l" + std::to_string(level - 1) + "\"/>";
        bomb += "</g>";
    }
    bomb += R"svg(</defs><use href="#l9"/>)svg";

    struct Case {
        std::string document;
        std::string message;
    };
    Case const cases[] = {
        { "<svg><rect></svg>", "line 1: not well-formed XML: Start-end tags mismatch" },
        { "<html/>", "line 1: the document's root is not <svg>" },
        { "", "line 1: not well-formed XML: No document element found" },
        { svg(deep), "line 1: elements nest deeper than 64 levels" },
        { svg(bomb), "line 1: more than 100000 elements once every <use> is expanded" },
        { svg(R"svg(<g data-frame="a"/><g data-frame="a"/>)svg"), "line 1: frame label \"a\" appears twice" },
    };
    for (auto const& c : cases) {
        try {
            definition(c.document);
            ADD_FAILURE() << "accepted " << c.document.substr(0, 60);
        } catch (SvgError const& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}
