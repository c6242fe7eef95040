/*
 * Runs playsound events against a recording audio backend and checks which effect starts and stops
 * reach it, at which frame and with which parameters. A test builds an event from XML, executes it
 * on an extended node in the running scene, steps the frame clock by kDt and reads the backend's
 * call list. That list keeps growing while a test runs, so a test that expects one play per case
 * clears it before the case. The later tests cover what lies around the play: the timers that keep
 * an event alive, the text form of its parameters and the sound service's own rules.
 */
#include "Events.h"

#include "AudioEngine.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "kx/events/EventsFixture.h"
#include "support/LogCapture.h"
#include "system/AudioPlayer.h"
#include "system/RecordingAudioBackend.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

using namespace xmlLoader;

// Checks stay a frame away from the moment something is due: a predelay of 0.5 is due at frame 5,
// so the tests look at frames 4 and 6, where the rounding of summed 0.1f steps cannot change the
// result.
constexpr float kDt = 0.1f;

class PlaySound : public EventsTest {
protected:
    // The base set-up has to come first, because context() writes a file and adds its node to the
    // running scene.
    void SetUp() override {
        EventsTest::SetUp();
        write("sounds/hit.ogg", "not decoded by the recording backend");
        _owner = context("");
    }

    void TearDown() override {
        // Lets go of the node before the base fixture tears down, so this pointer does not keep it
        // alive beyond that.
        _owner = nullptr;
        EventsTest::TearDown();
    }

    // A cast to a reference throws std::bad_cast when another backend is installed, so a wrong
    // set-up fails here instead of giving empty call lists.
    static RecordingAudioBackend& audio() {
        return dynamic_cast<RecordingAudioBackend&>(AudioPlayer::instance().backend());
    }
    // Copies the matching calls in the order they were recorded, so a result can still be compared
    // after further steps have added calls.
    static std::vector<AudioCall> calls(AudioOp op) {
        std::vector<AudioCall> found;
        for (const AudioCall& call : audio().calls()) {
            if (call.op == op) {
                found.push_back(call);
            }
        }
        return found;
    }
    static std::size_t plays() { return calls(AudioOp::PlayEffect).size(); }
    static std::size_t stops() { return calls(AudioOp::StopEffect).size(); }

    IntrusivePtr<NodeExt_> _owner;
};

TEST_F(PlaySound, PlaysAfterThePredelayAndStopsALoopAfterItsDuration) {
    struct Check {
        int frames; // of kDt since the event ran
        std::size_t plays;
        std::size_t stops;
    };
    struct Case {
        const char* xml;
        std::vector<Check> checks;
    };
    // In the last row the play is due at frame 5 and the duration counts from the play, not from
    // execute(), which puts the stop at frame 15, between the checks at 14 and 16. The rows that
    // are not looped expect no stop even at frame 30.
    const Case cases[] = {
        {R"(<playsound sound="sounds/hit.ogg"/>)", {{0, 1, 0}, {30, 1, 0}}},
        {R"(<playsound sound="sounds/hit.ogg" predelay="0.5"/>)",
         {{0, 0, 0}, {4, 0, 0}, {6, 1, 0}, {30, 1, 0}}},
        {R"(<playsound sound="sounds/hit.ogg" looped="yes" duration="1"/>)",
         {{0, 1, 0}, {9, 1, 0}, {11, 1, 1}, {30, 1, 1}}},
        {R"(<playsound sound="sounds/hit.ogg" looped="yes" predelay="0.5" duration="1"/>)",
         {{4, 0, 0}, {6, 1, 0}, {14, 1, 0}, {16, 1, 1}, {30, 1, 1}}},
    };
    for (const Case& c : cases) {
        // The counts below are totals since this point, so calls of the previous case must not
        // remain.
        audio().clearCalls();
        EventBase::Pointer sound = event(c.xml);
        sound->execute(_owner);
        int frame = 0;
        for (const Check& check : c.checks) {
            // Checks hold frames counted from execute(), while step() takes a number of frames to
            // advance: checks at 0, 9, 11 and 30 become steps of 0, 9, 2 and 19.
            step(check.frames - frame, kDt);
            frame = check.frames;
            EXPECT_EQ(plays(), check.plays) << c.xml << " at frame " << frame;
            EXPECT_EQ(stops(), check.stops) << c.xml << " at frame " << frame;
        }
        // Holds for the looped cases alone: the stop has to name the very id that the play was
        // given.
        if (plays() == 1 && stops() == 1) {
            EXPECT_EQ(calls(AudioOp::StopEffect)[0].id, calls(AudioOp::PlayEffect)[0].id) << c.xml;
            EXPECT_TRUE(calls(AudioOp::PlayEffect)[0].loop) << c.xml;
        }
    }
}

// The duration is absent in one case and negative in the other. Both must log the failed condition
// and still have started nothing 30 frames later, so the play is refused and not just postponed.
TEST_F(PlaySound, LoopWithoutPositiveDurationIsAContentErrorAndDoesNotPlay) {
    for (const char* xml : {R"(<playsound sound="sounds/hit.ogg" looped="yes"/>)",
                            R"(<playsound sound="sounds/hit.ogg" looped="yes" duration="-1"/>)"}) {
        // A new capture for each case, so the message of the first cannot satisfy the check of the
        // second.
        LogCapture log;
        event(xml)->execute(_owner);
        step(30, kDt);
        EXPECT_TRUE(log.contains("_looped ? _duration > 0 : true")) << xml;
        EXPECT_EQ(plays(), 0u) << xml;
    }
}

// The second execute() comes at frame 2, while the play is due at frame 5. If it scheduled a play
// of its own, that would fall due at frame 7, within the 10 frames stepped next, and the count
// would be 2.
TEST_F(PlaySound, RunningAgainWhileThePlayIsPendingSchedulesNothingMore) {
    EventBase::Pointer sound = event(R"(<playsound sound="sounds/hit.ogg" predelay="0.5"/>)");
    sound->execute(_owner);
    // The key contains the event's object id, so the timers of two events do not share a name. The
    // test has to build the same string as the event does.
    const std::string key = "EventPlaySound::play" + std::to_string(sound->getObjectId());
    EXPECT_TRUE(Director::getInstance()->getScheduler()->isScheduled(key, sound));
    step(2, kDt);
    sound->execute(_owner);
    step(10, kDt);
    EXPECT_EQ(plays(), 1u);
    EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled(key, sound));
}

// The loop is played again at frame 5, when its stop is due at frame 10. It must be stopped by
// frame 11, so the second play does not extend it to frame 15.
TEST_F(PlaySound, LoopPlayedAgainBeforeItsStopIsStoppedWithTheFirst) {
    EventBase::Pointer sound = event(R"(<playsound sound="sounds/hit.ogg" looped="yes" duration="1"/>)");
    sound->execute(_owner);
    step(5, kDt);
    sound->execute(_owner);
    // The sound service keeps one instance of a looping effect for all its users.
    const std::vector<AudioCall> played = calls(AudioOp::PlayEffect);
    // An assertion that ends the test, since element 0 is read further down.
    ASSERT_EQ(played.size(), 1u);
    step(6, kDt);
    const std::vector<AudioCall> stopped = calls(AudioOp::StopEffect);
    ASSERT_EQ(stopped.size(), 1u) << "once both plays are stopped";
    EXPECT_EQ(stopped[0].id, played[0].id);
    EXPECT_EQ(audio().effectState(played[0].id), RecordingAudioBackend::EffectState::None);
}

// The event is a temporary, so once its statement ends only timers can hold it. The count is one
// higher while the play is pending and back at its old value after 16 frames, when the stop due at
// frame 15 has run.
TEST_F(PlaySound, EventLivesOnItsTimersUntilItHasPlayedAndStopped) {
    AudioEngine::shared(); // the sound service's frame ticker is not the event's
    const long live = liveRefCount();
    event(R"(<playsound sound="sounds/hit.ogg" looped="yes" predelay="0.5" duration="1"/>)")->execute(_owner);
    EXPECT_EQ(liveRefCount(), live + 1) << "held by the play timer";
    step(16, kDt);
    EXPECT_EQ(plays(), 1u);
    EXPECT_EQ(stops(), 1u);
    EXPECT_EQ(liveRefCount(), live);
}

// A value outside the range is moved to the nearer end and logged, as 1.5 becomes 1 and -3 becomes
// -1, and the sound still plays. The bounds belong to the range, so 1 is not reported.
TEST_F(PlaySound, PanoramIsKeptWithinTheStereoRange) {
    struct Case {
        const char* panoram;
        const char* kept;
        bool reported;
    };
    const Case cases[] = {{"-0.5", "-0.5", false}, {"1", "1", false}, {"1.5", "1", true}, {"-3", "-1", true}};
    for (const Case& c : cases) {
        audio().clearCalls();
        // Opened before the event is built, so the message is caught whether it comes from reading
        // the attribute or from execute().
        LogCapture log;
        EventBase::Pointer sound =
            event(std::string(R"(<playsound sound="sounds/hit.ogg" panoram=")") + c.panoram + "\"/>");
        // Read before execute(), so the limit cannot depend on the event having run.
        EXPECT_EQ(sound->getParam("panoram"), c.kept);
        sound->execute(_owner);
        EXPECT_EQ(log.contains("_panoram >= -1 && _panoram <= 1"), c.reported) << c.panoram;
        EXPECT_EQ(plays(), 1u) << c.panoram;
        step(1, kDt); // the next case plays the same sound
    }
}

// One parameter arrives through setParam() and the others as attributes, and all read back as
// text. A macro between ## marks reads back as its value. A name that has no value here, such as
// volume, gives an empty string, and looped is "no" when it is not set.
TEST_F(PlaySound, ParametersReadBackAsTextWithMacrosExpanded) {
    macros::set("sound_hit", "sounds/hit.ogg");
    EventBase::Pointer sound =
        event(R"(<playsound looped="yes" predelay="0.5" duration="2" panoram="-0.25"/>)");
    sound->setParam("sound", "##sound_hit##");
    EXPECT_EQ(sound->getParam("sound"), "sounds/hit.ogg");
    EXPECT_EQ(sound->getParam("looped"), "yes");
    EXPECT_EQ(sound->getParam("predelay"), "0.5");
    EXPECT_EQ(sound->getParam("duration"), "2");
    EXPECT_EQ(sound->getParam("panoram"), "-0.25");
    EXPECT_EQ(sound->getParam("volume"), "");
    EXPECT_EQ(event("<playsound/>")->getParam("looped"), "no");
}

// Nothing of the game is wired here: the stored switch is read when the sound service is
// made, and the service starts one effect per frame.
TEST_F(PlaySound, PlaysThroughTheSoundServiceWithItsSwitchAndOncePerFrame) {
    // Has to be in place before the first play, because the service reads the switch when it is
    // made.
    AudioEngine::IsSoundEnabled = [] { return false; };
    macros::set("hit", "sounds/hit.ogg");
    // Both events mean the same file, one of them through a macro, so the limit of one start per
    // frame has to work on the expanded path.
    const EventBase::Pointer first = event(R"(<playsound sound="##hit##"/>)");
    const EventBase::Pointer second = event(R"(<playsound sound="sounds/hit.ogg"/>)");
    first->execute(_owner);
    second->execute(_owner);
    EXPECT_EQ(plays(), 1u) << "one start of an effect per frame";
    EXPECT_EQ(AudioPlayer::instance().getEffectsVolume(), 0) << "the stored switch is off";
    // The volume sent to the backend is checked as well as the player's own value. The last
    // recorded call decides, since the volume may have been set more than once.
    const std::vector<AudioCall> volumes = calls(AudioOp::SetEffectsVolume);
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.back().volume, 0);

    // Ends the frame in which the effect was started; without this step the next execute() would
    // be dropped like the earlier one.
    step(1, kDt);
    AudioEngine::shared().soundEnabled(true);
    second->execute(_owner);
    EXPECT_EQ(plays(), 2u) << "a new frame plays it again";
    EXPECT_GT(AudioPlayer::instance().getEffectsVolume(), 0);
}

} // namespace
} // namespace sw::test
