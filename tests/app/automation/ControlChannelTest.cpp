/*
 * Drives an automation channel with one-line JSON commands and checks both the replies and what
 * the commands do to a headless stage. The fixture puts a button, a hidden label and a text input
 * on the stage, and feeds the channel's callbacks from plain fields that a test can change between
 * commands. Some commands are answered within the call, while others are answered later from the
 * main loop, so tests either use the immediate helper or send a line and advance the clock.
 * Answers collect in one list that has to be emptied before a delayed answer is counted.
 */
#include "app/automation/ControlChannel.h"

#include "app/network/AppServices.h"
#include "platform/codec/Png.h"
#include "platform/gfx/Quad.h"
#include "platform/store/TemporaryFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/TextInput.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using nlohmann::json;

// The channel on a headless stage with a few named controls, on a manual clock.
struct ControlChannelTest : ::testing::Test {
    AppServices app;
    // What the channel is told about requests under way; a value above zero keeps an `idle`
    // command waiting.
    int pending = 0;
    bool quit = false;
    // An empty text means that no page is waiting, and the channel then reports `browser_url` as
    // null.
    std::string waiting_address;
    // The callbacks read the fields above at the time of the call, so a test can change them after
    // the channel is built.
    ControlChannel channel { app.stage, app.loop,
        { .pending_requests = [this] { return pending; },
            .browser_address = [this] { return waiting_address; },
            .quit = [this] { quit = true; } } };
    std::shared_ptr<vx::Button> button = std::make_shared<vx::Button>();
    std::shared_ptr<vx::Label> hidden = std::make_shared<vx::Label>("hidden text");
    std::shared_ptr<vx::TextInput> field = std::make_shared<vx::TextInput>();
    int taps = 0;

    // The button covers x 20 to 120 and y 30 to 70, so its middle is (70, 50), the point that the
    // tap and wheel cases expect. The input takes five characters, which is why typing "hello
    // world" leaves "hello".
    void SetUp() override
    {
        button->set_name("go");
        button->set_label("Go");
        button->set_size(100, 40);
        button->set_position(20, 30);
        button->triggered.connect([this] { ++taps; });
        hidden->set_name("note");
        hidden->set_visible(false);
        field->set_name("caption");
        field->set_size(200, 40);
        field->set_position(0, 100);
        field->set_max_chars(5);
        app.stage.add_child(button);
        app.stage.add_child(hidden);
        app.stage.add_child(field);
    }

    // The answers to `line`, as parsed JSON; wait and idle may answer later.
    std::vector<json> answers;
    // Appends to `answers` without clearing it, and the reply may come after this returns, so a
    // test that waits clears the list first. The callback also checks that a reply holds no line
    // break, since one line is one message.
    void send(std::string const& line)
    {
        channel.handle(line, [this](std::string const& reply) {
            EXPECT_EQ(reply.find('\n'), std::string::npos);
            answers.push_back(json::parse(reply));
        });
    }
    // For commands answered within the call: the loop is not run here, so a reply that comes later
    // fails the count. Clearing first drops earlier answers, so don't use it while a delayed
    // answer is still to be checked.
    json ask(std::string const& line)
    {
        answers.clear();
        send(line);
        EXPECT_EQ(answers.size(), 1u) << line;
        return answers.empty() ? json() : answers.back();
    }
};

TEST_F(ControlChannelTest, AnswersEachRequestOrRefusesItWithAReason)
{
    struct Case {
        std::string request;
        json expected; // every key here must be in the answer with this value
    };
    std::vector<Case> const cases {
        { R"({"cmd":"find","name":"go"})",
            { { "ok", true }, { "visible", true }, { "enabled", true }, { "text", "Go" },
                { "bounds", { { "x", 20.0 }, { "y", 30.0 }, { "width", 100.0 }, { "height", 40.0 } } } } },
        { R"({"cmd":"find","name":"note"})", { { "ok", true }, { "visible", false }, { "text", "hidden text" } } },
        { R"({"cmd":"type","name":"caption","text":"hello world"})", { { "ok", true }, { "text", "hello" } } },
        { R"({"cmd":"tap","x":70,"y":50})", { { "ok", true } } },
        { R"({"cmd":"state"})",
            { { "ok", true }, { "mode", "boot" }, { "sign_in_url", nullptr }, { "browser_url", nullptr },
                { "balance", nullptr }, { "tab", nullptr }, { "balance_shown", nullptr } } },
        { R"({"cmd":"find","name":"nothing"})", { { "ok", false }, { "error", "no control named \"nothing\"" } } },
        { R"({"cmd":"tap","name":"note"})", { { "ok", false }, { "error", "\"note\" is not visible" } } },
        { R"({"cmd":"tap","x":5000,"y":1})", { { "ok", false }, { "error", "the point is outside the stage" } } },
        { R"({"cmd":"tap"})", { { "ok", false }, { "error", "a tap needs \"name\", or \"x\" and \"y\"" } } },
        { R"({"cmd":"type","name":"go","text":"x"})", { { "ok", false }, { "error", "\"go\" is not a text input" } } },
        { R"({"cmd":"find"})", { { "ok", false }, { "error", "\"name\" must be a text" } } },
        { R"({"cmd":"fly"})", { { "ok", false }, { "error", "unknown command \"fly\"" } } },
        { R"({"name":"go"})", { { "ok", false }, { "error", "\"cmd\" must be a text" } } },
        { R"(["cmd","find"])", { { "ok", false }, { "error", "a request is one JSON object on one line" } } },
        { "not json", { { "ok", false }, { "error", "a request is one JSON object on one line" } } },
        { R"({"cmd":"wait","name":"go","state":"half"})",
            { { "ok", false }, { "error", "\"state\" must be \"visible\" or \"gone\"" } } },
        { R"({"cmd":"idle","timeout":-1})", { { "ok", false } } },
        { R"({"cmd":"screenshot"})", { { "ok", false }, { "error", "\"path\" must be a text" } } },
        { R"({"cmd":"wheel","name":"go","dy":-1})", { { "ok", true }, { "x", 70.0 }, { "y", 50.0 } } },
        { R"({"cmd":"wheel","x":1,"y":1,"dy":"up"})",
            { { "ok", false }, { "error", "\"dy\" must be a number from -100 to 100" } } },
        { R"({"cmd":"wheel"})", { { "ok", false }, { "error", "a wheel needs \"name\", or \"x\" and \"y\"" } } },
        { R"({"cmd":"drag","from":[1,1]})", { { "ok", false }, { "error", "\"to\" must be a point [x, y]" } } },
        { R"({"cmd":"drag","from":[1,1],"to":[9000,1]})",
            { { "ok", false }, { "error", "\"to\" is outside the stage" } } },
        { R"({"cmd":"drag","from":[1,1],"to":[2,2],"duration":60})",
            { { "ok", false }, { "error", "\"duration\" must be a number from 0 to 10" } } },
        { R"({"cmd":"screenshot","path":"/no/such/folder/x.png"})",
            { { "ok", false }, { "error", "cannot write /no/such/folder/x.png" } } },
    };
    // The cases share one stage and run in order, so what one does, such as the text typed into
    // "caption", is still there for the next. `answer.dump()` in the message shows the whole reply
    // when one key differs.
    for (auto const& [request, expected] : cases) {
        auto answer = ask(request);
        for (auto const& [key, value] : expected.items())
            EXPECT_EQ(answer.value(key, json()), value) << request << " -> " << answer.dump();
    }
    // The tap at the button's middle went through the touch path and triggered it.
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(quit);
}

TEST_F(ControlChannelTest, DragMovesATouchOncePerFrameAndStatsCountTheFramesDrawn)
{
    // A strip that scrolls when dragged across.
    auto strip = std::make_shared<vx::ScrollContainer>(vx::ScrollDirection::Horizontal);
    // The strip covers y 200 to 250, so a drag along y 220 stays inside it. Its content is 1000
    // wide in a window of 200, which leaves plenty to scroll.
    strip->set_size(200, 50);
    strip->set_position(0, 200);
    strip->content().add_child(std::make_shared<vx::Quad>(1000, 50));
    app.stage.add_child(strip);
    app.stage.start(app.loop);
    // Lets the first frames be drawn before the count is taken, so they don't add to the drag's
    // own frames.
    app.loop.advance(std::chrono::milliseconds(100));
    auto before = ask(R"({"cmd":"stats"})");

    answers.clear();
    // The finger goes 150 px to the left in half a second. `send` is used because the answer comes
    // after the last move.
    send(R"({"cmd":"drag","from":[180,220],"to":[30,220],"duration":0.5})");
    EXPECT_TRUE(answers.empty()) << "it answers once the touch is up";
    // Longer than the 0.5 s of the drag, so the touch has been let go by the end.
    app.loop.advance(std::chrono::milliseconds(600));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].value("ok", false), true);
    EXPECT_GT(strip->scroll_position(), 100) << "the strip followed the finger";

    auto after = ask(R"({"cmd":"stats"})");
    // Half a second at 60 frames a second is about 30 frames; the range of 25 to 40 leaves room
    // for a few frames before and after the moves.
    auto drawn = after.value("frames_drawn", 0) - before.value("frames_drawn", 0);
    // About one frame for each 1/60 s of moves, and none while nothing moves.
    EXPECT_GE(drawn, 25);
    EXPECT_LE(drawn, 40);
    app.loop.advance(std::chrono::seconds(5));
    auto still = ask(R"({"cmd":"stats"})");
    EXPECT_EQ(still.value("frames_drawn", 0), ask(R"({"cmd":"stats"})").value("frames_drawn", 0));
    for (auto const* key : { "frames_skipped", "frames_late", "pixels_drawn", "cpu_seconds", "resident_bytes",
             "texture_bytes", "kept_bitmap_bytes" })
        EXPECT_TRUE(still.contains(key)) << key;
    EXPECT_GT(still.value("resident_bytes", 0.0), 0);
    EXPECT_EQ(still.value("redraw", ""), "changes");
    // The stage was started on the loop by this test alone, so the test stops it again.
    app.stage.stop();
}

TEST_F(ControlChannelTest, StateNamesTheBrowserPageWhileItWaitsOutsideTheSignInToo)
{
    // An invitation dialog opened from the menu: no sign-in is shown, so only browser_url has it.
    waiting_address = "http://127.0.0.1:9/social/dialog/apprequests?to=100003";
    auto state = ask(R"({"cmd":"state"})");
    EXPECT_EQ(state.value("mode", ""), "boot");
    EXPECT_EQ(state.value("browser_url", json()), waiting_address);
    EXPECT_EQ(state.value("sign_in_url", json()), nullptr);

    // Answered: the page is no longer waiting, though it was the last one opened.
    waiting_address.clear();
    EXPECT_EQ(ask(R"({"cmd":"state"})").value("browser_url", json()), nullptr);
}

TEST_F(ControlChannelTest, TapByNameTriggersTheControlAndQuitAnswersFirst)
{
    // The answer gives the point that was tapped: 20 + 100 / 2 = 70 is the middle of the button.
    EXPECT_EQ(ask(R"({"cmd":"tap","name":"go"})").value("x", 0.0), 70.0);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(ask(R"({"cmd":"quit"})").value("ok", false));
    // The reply is already there but the quit callback has not run. Calling it at once could end
    // the app before the reply is out, so it waits for the loop.
    EXPECT_FALSE(quit);
    app.settle();
    EXPECT_TRUE(quit);
}

TEST_F(ControlChannelTest, WaitAnswersWhenTheControlChangesOrAtTheTimeout)
{
    answers.clear();
    // Sent with `send`, as the label is still hidden and the answer has to wait for a change.
    send(R"({"cmd":"wait","name":"note","timeout":5})");
    app.loop.advance(std::chrono::seconds(1));
    EXPECT_TRUE(answers.empty());
    hidden->set_visible(true);
    // The change is noticed while the loop runs, and 100 ms must be enough for that, far below the
    // 5 s timeout.
    app.loop.advance(std::chrono::milliseconds(100));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].value("ok", false));

    answers.clear();
    send(R"({"cmd":"wait","name":"go","state":"gone","timeout":2})");
    // At 1.9 s of the 2 s timeout there must be no answer yet; the 200 ms below bring it to 2.1 s,
    // past the limit.
    app.loop.advance(std::chrono::milliseconds(1900));
    EXPECT_TRUE(answers.empty());
    app.loop.advance(std::chrono::milliseconds(200));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].value("error", ""), "\"go\" did not become gone in time");

    // Already true: answered at once.
    EXPECT_TRUE(ask(R"({"cmd":"wait","name":"nothing","state":"gone"})").value("ok", false));

    // With a text: visible is not enough, it must show that text.
    answers.clear();
    // The label has been visible since the step above, but it still says "hidden text", so the
    // wait goes on.
    send(R"({"cmd":"wait","name":"note","text":"still trying","timeout":5})");
    app.loop.advance(std::chrono::seconds(1));
    EXPECT_TRUE(answers.empty());
    hidden->set_text("still trying");
    app.loop.advance(std::chrono::milliseconds(100));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].value("ok", false));
    // This request is refused within the call, before any waiting starts.
    EXPECT_EQ(ask(R"({"cmd":"wait","name":"note","state":"gone","text":"x"})").value("error", ""),
        "\"text\" goes only with the state \"visible\"");
}

TEST_F(ControlChannelTest, IdleWaitsForTweensDelayedCallsAndRequests)
{
    app.stage.juggler().delayed_call(1, [] {});
    // Two things now keep the app busy, the delayed call and this request. They are ended one at a
    // time to show that either is enough to hold back the answer.
    pending = 1;
    answers.clear();
    send(R"({"cmd":"idle","timeout":3})");
    app.loop.advance(std::chrono::seconds(1));
    EXPECT_TRUE(answers.empty());
    // Takes the juggler past its 1 s delayed call, which leaves the pending request as the thing
    // to wait for.
    app.stage.advance_frame(1.5);
    app.loop.advance(std::chrono::seconds(1));
    EXPECT_TRUE(answers.empty()) << "a request is still on its way";
    pending = 0;
    // The loop has now run 2.1 s in all, still inside the 3 s timeout, so this must be the success
    // answer and not the timeout's.
    app.loop.advance(std::chrono::milliseconds(100));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].value("ok", false));

    // A call due in 10 s outlasts the 0.5 s timeout, so the wait has to end with an error.
    app.stage.juggler().delayed_call(10, [] {});
    answers.clear();
    send(R"({"cmd":"idle","timeout":0.5})");
    app.loop.advance(std::chrono::seconds(1));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].value("error", ""), "the app did not become idle in time");
}

TEST_F(ControlChannelTest, ScreenshotWritesThePngOfTheStage)
{
    TemporaryFolder folder;
    auto path = (folder.path() / "shot.png").string();
    app.stage.set_color(0x336699);
    // Built with the JSON library rather than as raw text, so that the folder's path is escaped
    // where needed.
    auto answer = ask(json { { "cmd", "screenshot" }, { "path", path } }.dump());
    ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    auto bitmap = vx::Png::decode(bytes);
    EXPECT_EQ(bitmap.width(), AppServices::WIDTH);
    EXPECT_EQ(bitmap.height(), AppServices::HEIGHT);
    // A corner is the stage's clear colour.
    auto const* corner = bitmap.row(AppServices::HEIGHT - 1);
    EXPECT_EQ(corner[0], 0x33);
    EXPECT_EQ(corner[1], 0x66);
    EXPECT_EQ(corner[2], 0x99);
}

}
