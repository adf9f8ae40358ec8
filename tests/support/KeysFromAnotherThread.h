#pragma once

#include "support/RealInput.h"
#include "support/TestXConnection.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ruvello::test
{

/** Real key presses sent from another thread, through a connection of its
    own, at set times, while the test's thread runs the program's message
    loop: the program handles what comes when it comes, as it would for a
    user typing while it opens a dialog. */
class KeysFromAnotherThread
{
public:
    using Clock = std::chrono::steady_clock;

    /** Sends each key name of keys, the first at start and the next ones gap apart. */
    KeysFromAnotherThread (Clock::time_point start, std::vector<std::string> keys, std::chrono::milliseconds gap)
        : thread ([this, start, keys = std::move (keys), gap]
                  {
                      test::TestXConnection own;
                      test::RealInput input { own };
                      auto at = start;

                      for (const auto& key : keys)
                      {
                          std::this_thread::sleep_until (at);
                          input.pressKey (key.c_str());
                          own.sync();

                          if (sentFirst == Clock::time_point())
                              sentFirst = Clock::now();

                          ++numSent;

                          at += gap;
                      }

                      done = true;
                  })
    {
    }

    /** Sends the key after the given time once window is viewable with the
        focus (as soon as it is, by default), asking the server every
        millisecond; gives up after 10 s. */
    KeysFromAnotherThread (XWindowId window, const char* key, std::chrono::milliseconds after = {})
    {
        sendOnceReady ([window] (test::TestXConnection& own)
                       {
                           const auto focus = own.getInputFocus();
                           return own.isViewable (window) && focus != 0 && own.shareTopLevel (focus, window) ? focus : XWindowId {};
                       },
                       key, after);
    }

    /** The window that has the focus among the windows of the screen
        created from now on. */
    struct NewWindowWithFocus
    {
    };

    /** Sends the key after the given time once a window created from now
        on is viewable with the focus, asking the server every millisecond;
        gives up after 10 s. The thread has seen that no such window exists
        when this returns, so the moment that one does is seen within the
        longest wait. */
    KeysFromAnotherThread (NewWindowWithFocus, const char* key, std::chrono::milliseconds after)
    {
        std::promise<void> looked;
        auto firstLook = looked.get_future();

        sendOnceReady ([looked = std::make_shared<std::promise<void>> (std::move (looked)),
                        known = std::make_shared<std::vector<XWindowId>>()] (test::TestXConnection& own) mutable
                       {
                           if (looked != nullptr)
                           {
                               *known = own.getRootStacking();
                               looked->set_value();
                               looked.reset();
                               return XWindowId {};
                           }

                           const auto focus = own.getInputFocus();
                           const auto isNew = focus != 0 && own.isViewable (focus)
                                           && std::find (known->begin(), known->end(), own.getTopLevelOf (focus)) == known->end();
                           return isNew ? focus : XWindowId {};
                       },
                       key, after);
        firstLook.wait();
    }

    ~KeysFromAnotherThread() { thread.join(); }

    /** The longest time between two questions of the window-waiting thread,
        or between its last question and the key; read once isDone. */
    Clock::duration getLongestWait() const noexcept { return longestWait; }

    bool isDone() const noexcept { return done; }

    /** How many of the keys given by name have left so far. */
    int getNumSent() const noexcept { return numSent; }

    /** When the window was found viewable with the focus; read once isDone. */
    Clock::time_point getReadyAt() const noexcept { return readyAt; }

    /** When the first key left; read once isDone. */
    Clock::time_point getFirstSent() const noexcept { return sentFirst; }

    /** The window that had the focus when the thread found it ready; read once isDone. */
    XWindowId getFocusWhenReady() const noexcept { return focusWhenReady; }

    /** The keys that type text (letters only). */
    static std::vector<std::string> lettersOf (const juce::String& text)
    {
        std::vector<std::string> keys;

        for (auto c : text)
            keys.push_back (juce::String::charToString (c).toStdString());

        return keys;
    }

private:
    std::atomic<bool> done { false };
    std::atomic<int> numSent { 0 };
    Clock::time_point sentFirst, readyAt;
    Clock::duration longestWait {};
    XWindowId focusWhenReady {};
    std::thread thread;

    /** ready answers the window with the focus once the key may go, 0 until then. */
    void sendOnceReady (std::function<XWindowId (test::TestXConnection&)> ready, const char* key, std::chrono::milliseconds after)
    {
        thread = std::thread ([this, ready = std::move (ready), key, after]
                              {
                                  test::TestXConnection own;
                                  test::RealInput input { own };
                                  const auto giveUp = Clock::now() + std::chrono::seconds (10);
                                  auto asked = Clock::now();

                                  for (;;)
                                  {
                                      const auto focus = ready (own);
                                      const auto now = Clock::now();
                                      longestWait = std::max (longestWait, now - asked);
                                      asked = now;

                                      if (focus != 0)
                                      {
                                          focusWhenReady = focus;
                                          break;
                                      }

                                      if (now > giveUp)
                                      {
                                          done = true;
                                          return;
                                      }

                                      std::this_thread::sleep_for (std::chrono::milliseconds (1));
                                  }

                                  readyAt = Clock::now();

                                  if (after > std::chrono::milliseconds())
                                  {
                                      std::this_thread::sleep_until (readyAt + after);
                                      asked = readyAt + after;
                                  }

                                  input.pressKey (key);
                                  own.sync();
                                  longestWait = std::max (longestWait, Clock::now() - asked);
                                  sentFirst = Clock::now();
                                  done = true;
                              });
    }
};

} // namespace ruvello::test
