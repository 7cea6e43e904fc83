/*
 * Runs posted callbacks and timers on one thread. Posted callbacks wait in a list guarded by a
 * mutex, so other threads can hand work over; the timers have no lock and belong to the loop's
 * thread. Each timer is kept twice, by id in m_timers and by due time in m_queue, and the two must
 * agree. run() follows a real clock and sleeps between rounds, while advance() steps a manual
 * clock without sleeping.
 */
#include "platform/core/MainLoop.h"

#include "platform/core/ManualClock.h"

#include <stdexcept>

namespace vx {

MainLoop* MainLoop::s_current = nullptr;

MainLoop::MainLoop(Clock& clock)
    : m_clock(&clock)
    , m_manual(dynamic_cast<ManualClock*>(&clock))
{
    s_current = this;
}

MainLoop::~MainLoop()
{
    // A loop created later may have taken the place, and is then left as current.
    if (s_current == this)
        s_current = nullptr;
}

MainLoop& MainLoop::current()
{
    if (!s_current)
        throw std::logic_error("MainLoop::current: no main loop exists");
    return *s_current;
}

bool MainLoop::exists()
{
    return s_current != nullptr;
}

void MainLoop::post(std::function<void()> callback)
{
    {
        std::lock_guard lock(m_post_mutex);
        m_posted.push_back(std::move(callback));
    }
    // The callback is in the list before either wake-up, so whoever wakes finds it.
    m_post_signal.notify_one();
    if (Waiter* waiter = m_waiter.load())
        waiter->wake();
}

TimerId MainLoop::call_after(Duration delay, std::function<void()> callback)
{
    return add_timer(m_clock->now() + delay, delay, false, std::move(callback));
}

TimerId MainLoop::call_every(Duration interval, std::function<void()> callback)
{
    // A zero interval would stay due at the same moment for good, and advance() would never end.
    if (interval <= Duration::zero())
        throw std::invalid_argument("MainLoop::call_every: interval must be positive");
    return add_timer(m_clock->now() + interval, interval, true, std::move(callback));
}

TimerId MainLoop::add_timer(Duration due, Duration interval, bool repeating, std::function<void()> callback)
{
    TimerId id = m_next_id++;
    m_timers[id] = Timer { std::move(callback), due, interval, repeating };
    m_queue.insert({ due, id });
    return id;
}

void MainLoop::cancel(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    // The queue entry is found by its due time, so Timer::due must match what was inserted.
    m_queue.erase({ it->second.due, id });
    m_timers.erase(it);
}

bool MainLoop::has_timer(TimerId id) const
{
    return m_timers.contains(id);
}

void MainLoop::run_posted()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_post_mutex);
        // The list is swapped out so that callbacks run without the lock and may post. What they
        // post waits for the next run_posted(), so a callback that keeps reposting itself cannot
        // hold this loop.
        batch.swap(m_posted);
    }
    for (auto& callback : batch) {
        ++m_callbacks_run;
        callback();
    }
}

bool MainLoop::run_next_due(Duration limit)
{
    if (m_queue.empty() || m_queue.begin()->first > limit)
        return false;
    auto [due, id] = *m_queue.begin();
    m_queue.erase(m_queue.begin());
    Timer& timer = m_timers.at(id);
    // Copied so that the callback may cancel its own timer.
    auto callback = timer.callback;
    if (timer.repeating) {
        // Counted from the due time, not from now, so lateness does not add up: a timer of
        // interval 100 due at 200 but run at 230 is next due at 300. Rescheduling before the
        // callback lets the callback cancel it.
        timer.due = due + timer.interval;
        m_queue.insert({ timer.due, id });
    } else {
        // The timer reference is dead from here on; only the copied callback is used.
        m_timers.erase(id);
    }
    ++m_callbacks_run;
    callback();
    return true;
}

void MainLoop::run_pending()
{
    run_posted();
    Duration now = m_clock->now();
    // A repeating timer that fell far behind runs once per call, not once per missed interval.
    std::set<TimerId> ran;
    // Ends at the first timer that has already run in this call. With interval 10, due at 10 and
    // now 35, it runs once and is then due at 20; sleep_until_next() sees that as overdue and
    // returns at once, so the next round goes on.
    while (!m_queue.empty() && m_queue.begin()->first <= now && !ran.contains(m_queue.begin()->second)) {
        ran.insert(m_queue.begin()->second);
        run_next_due(now);
        run_posted();
    }
}

void MainLoop::run()
{
    if (m_manual)
        throw std::logic_error("MainLoop::run: a manual clock is driven by advance()");
    m_quit = false;
    while (!m_quit) {
        run_pending();
        // A callback may have quit, and then neither the hook nor the sleep should follow.
        if (m_quit)
            break;
        if (m_before_sleep)
            m_before_sleep();
        sleep_until_next();
    }
}

void MainLoop::sleep_until_next()
{
    std::optional<Duration> timeout;
    if (!m_queue.empty()) {
        timeout = m_queue.begin()->first - m_clock->now();
        if (*timeout <= Duration::zero())
            return;
    }
    std::unique_lock lock(m_post_mutex);
    // Checked under the lock because the hook or another thread may have posted since
    // run_pending(). The wait below releases the lock only as it starts to sleep, so a post in
    // between is not missed.
    if (!m_posted.empty() || m_quit)
        return;
    if (Waiter* waiter = m_waiter.load()) {
        // A post after this point wakes the waiter, which does not lose the wake-up.
        lock.unlock();
        waiter->wait(timeout);
    } else if (timeout) {
        // Waking early does no harm, as run() goes round again and works out the timeout anew.
        m_post_signal.wait_for(lock, *timeout);
    } else {
        m_post_signal.wait(lock);
    }
}

void MainLoop::quit()
{
    m_quit = true;
    m_post_signal.notify_one();
    if (Waiter* waiter = m_waiter.load())
        waiter->wake();
}

void MainLoop::advance(Duration step)
{
    if (!m_manual)
        throw std::logic_error("MainLoop::advance: needs a manual clock");
    Duration target = m_manual->now() + step;
    run_posted();
    // Stands in for the moment before sleep in run(): the hook first, then whatever it posted.
    auto settle = [this] {
        if (m_before_sleep)
            m_before_sleep();
        run_posted();
    };
    settle();
    while (!m_queue.empty() && m_queue.begin()->first <= target) {
        Duration due = m_queue.begin()->first;
        // The clock moves to each due time, so a callback sees the time it was due; an overdue
        // timer does not turn it back. From 0, advancing by 250 runs a timer of interval 100 at
        // 100 and at 200, once for each interval, unlike run_pending().
        if (due > m_manual->now())
            m_manual->set(due);
        run_next_due(target);
        run_posted();
        settle();
    }
    // Covers what is left after the last timer, 200 to 250 in that example.
    m_manual->set(target);
}

}
