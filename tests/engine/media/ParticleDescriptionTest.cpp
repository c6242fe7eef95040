/*
 * Checks how particle descriptions are read from property list text and from files. Small
 * documents are built as strings, parsed into a ParticleDescription and compared field by field:
 * first the defaults and the derived emission rate, then each supported key, then rejected values.
 * The file tests add what only loading does, which is to resolve the texture path and to log the
 * path of a file that cannot be used. A failed parse has to leave the caller's description
 * untouched, so a description can be reused across calls.
 */
#include "MediaFixture.h"

#include "media/ParticleDescription.h"
#include "support/LogCapture.h"

namespace sw::test {
namespace {

using ParticleDescriptionTest = MediaTest;

// Wraps bare key and value elements in the smallest document the parser accepts, so each test
// spells out only the entries it is about.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

TEST_F(ParticleDescriptionTest, MissingKeysTakeTheDefaults) {
    ParticleDescription parsed;
    parsed.totalParticles = 7; // overwritten: parsing starts from the defaults
    std::string error;
    ASSERT_TRUE(parseParticleDescription(plist(""), parsed, &error)) << error;
    const ParticleDescription defaults;
    // The 7 set above must be gone: a parse does not merge into the object it is given but
    // replaces the whole of it, with defaults for keys that are left out.
    EXPECT_EQ(parsed.totalParticles, 100);
    EXPECT_EQ(parsed.duration, ParticleDescription::kEndless);
    EXPECT_EQ(parsed.mode, EmitterMode::Gravity);
    EXPECT_EQ(parsed.angle, 90);
    EXPECT_EQ(parsed.life, 1);
    EXPECT_EQ(parsed.startSize, defaults.startSize);
    EXPECT_EQ(parsed.endSize, ParticleDescription::kSameAsStart);
    EXPECT_EQ(parsed.startColor, Color4F(1, 1, 1, 1));
    EXPECT_EQ(parsed.endColorVar, Color4F(0, 0, 0, 0));
    EXPECT_EQ(parsed.gravity, Point());
    EXPECT_EQ(parsed.blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(parsed.textureFileName, "");
    // No emissionRate key was given, so the rate is derived from the defaults: 100 particles / 1
    // second of life = 100 per second, which keeps the emitter just full.
    EXPECT_EQ(parsed.emissionRate, 100) << "totalParticles / life";

    ASSERT_TRUE(parseParticleDescription(
        plist("<key>totalParticles</key><integer>30</integer><key>life</key><real>2</real>"), parsed,
        nullptr));
    // Both inputs of the derived rate come from the document here: 30 particles / 2 seconds = 15
    // per second.
    EXPECT_EQ(parsed.emissionRate, 15);
    // A life of zero would make the derived rate a division by zero, so the parser must yield 0
    // instead. The same object is reused, and its total of 30 from the previous parse has no
    // influence.
    ASSERT_TRUE(parseParticleDescription(plist("<key>life</key><real>0</real>"), parsed, nullptr));
    EXPECT_EQ(parsed.emissionRate, 0);
}

TEST_F(ParticleDescriptionTest, ReadsEveryParameter) {
    ParticleDescription d;
    std::string error;
    // Nearly every value differs from its neighbours, so a key stored in the wrong field shows up
    // as a mismatch. Base values and their variances are separate keys, and points and colours use
    // the brace notation. The last entry is a key the parser does not know, and it must not make
    // the parse fail.
    ASSERT_TRUE(parseParticleDescription(plist(R"(
        <key>totalParticles</key><integer>250</integer>
        <key>duration</key><real>0.5</real>
        <key>emissionRate</key><real>40</real>
        <key>mode</key><string>radius</string>
        <key>positionVariance</key><string>{10,4}</string>
        <key>angle</key><real>270</real> <key>angleVariance</key><real>15</real>
        <key>life</key><real>1.5</real> <key>lifeVariance</key><real>0.25</real>
        <key>startSize</key><real>32</real> <key>startSizeVariance</key><real>4</real>
        <key>endSize</key><real>8</real> <key>endSizeVariance</key><real>2</real>
        <key>startSpin</key><real>10</real> <key>startSpinVariance</key><real>1</real>
        <key>endSpin</key><real>-90</real> <key>endSpinVariance</key><real>3</real>
        <key>startColor</key><string>{1,0.5,0,1}</string>
        <key>startColorVariance</key><string>{0,0.1,0,0}</string>
        <key>endColor</key><string>{0.25,0,0,0}</string>
        <key>endColorVariance</key><string>{0,0,0.2,0}</string>
        <key>gravity</key><string>{0,-30}</string>
        <key>speed</key><real>60</real> <key>speedVariance</key><real>20</real>
        <key>radialAcceleration</key><real>-5</real> <key>radialAccelerationVariance</key><real>1</real>
        <key>tangentialAcceleration</key><real>7</real> <key>tangentialAccelerationVariance</key><real>2</real>
        <key>startRadius</key><real>50</real> <key>startRadiusVariance</key><real>5</real>
        <key>endRadius</key><real>0</real> <key>endRadiusVariance</key><real>1</real>
        <key>rotatePerSecond</key><real>180</real> <key>rotatePerSecondVariance</key><real>30</real>
        <key>texture</key><string>images/fire.png</string>
        <key>blend</key><string>additive</string>
        <key>comment</key><string>unknown keys are ignored</string>)"),
                                         d, &error))
        << error;
    EXPECT_EQ(d.totalParticles, 250);
    EXPECT_EQ(d.duration, 0.5f);
    // A rate that is given wins over the derived one, which would be 250 / 1.5, or about 167.
    EXPECT_EQ(d.emissionRate, 40);
    EXPECT_EQ(d.mode, EmitterMode::Radius);
    EXPECT_EQ(d.positionVar, Point(10, 4));
    EXPECT_EQ(d.angle, 270);
    EXPECT_EQ(d.angleVar, 15);
    EXPECT_EQ(d.life, 1.5f);
    EXPECT_EQ(d.lifeVar, 0.25f);
    EXPECT_EQ(d.startSize, 32);
    EXPECT_EQ(d.startSizeVar, 4);
    EXPECT_EQ(d.endSize, 8);
    EXPECT_EQ(d.endSizeVar, 2);
    EXPECT_EQ(d.startSpin, 10);
    EXPECT_EQ(d.startSpinVar, 1);
    EXPECT_EQ(d.endSpin, -90);
    EXPECT_EQ(d.endSpinVar, 3);
    // Exact comparison works because 0.5 and the other fractions here must parse to the same float
    // that the literal gives; a parser that rounds differently would fail.
    EXPECT_EQ(d.startColor, Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(d.startColorVar, Color4F(0, 0.1f, 0, 0));
    EXPECT_EQ(d.endColor, Color4F(0.25f, 0, 0, 0));
    EXPECT_EQ(d.endColorVar, Color4F(0, 0, 0.2f, 0));
    EXPECT_EQ(d.gravity, Point(0, -30));
    EXPECT_EQ(d.speed, 60);
    EXPECT_EQ(d.speedVar, 20);
    EXPECT_EQ(d.radialAccel, -5);
    EXPECT_EQ(d.radialAccelVar, 1);
    EXPECT_EQ(d.tangentialAccel, 7);
    EXPECT_EQ(d.tangentialAccelVar, 2);
    EXPECT_EQ(d.startRadius, 50);
    EXPECT_EQ(d.startRadiusVar, 5);
    EXPECT_EQ(d.endRadius, 0);
    EXPECT_EQ(d.endRadiusVar, 1);
    EXPECT_EQ(d.rotatePerSecond, 180);
    EXPECT_EQ(d.rotatePerSecondVar, 30);
    EXPECT_EQ(d.textureFileName, "images/fire.png");
    EXPECT_EQ(d.blend, BlendFunc::ADDITIVE);
}

// Each document has one fault, and the message must lead the author of the file to it. The table
// pairs the text with a fragment of the expected error.
TEST_F(ParticleDescriptionTest, BadValuesAreRejectedNamingTheKey) {
    struct Case {
        std::string text;
        const char* error;
    };
    // The first two fail before any key is read: unclosed XML, and a top value that is not a
    // dictionary. The others fail on one key: a word for a number, a particle count that is
    // fractional or negative, a point with one component, a colour with three of its four
    // components, an unknown mode or blend name, and a number where a file name belongs.
    const Case cases[] = {
        {"<plist><dict>", "XML error"},
        {"<plist><array/></plist>", "not a <dict>"},
        {plist("<key>speed</key><string>fast</string>"), "key 'speed': expected a <real>"},
        {plist("<key>totalParticles</key><real>2.5</real>"), "key 'totalParticles'"},
        {plist("<key>totalParticles</key><integer>-1</integer>"), "key 'totalParticles'"},
        {plist("<key>gravity</key><string>{0}</string>"), "key 'gravity': expected a <string> \"{x,y}\""},
        {plist("<key>endColor</key><string>{1,1,1}</string>"), "key 'endColor'"},
        {plist("<key>mode</key><string>spiral</string>"), "key 'mode'"},
        {plist("<key>blend</key><string>multiply</string>"), "key 'blend'"},
        {plist("<key>texture</key><real>1</real>"), "key 'texture'"},
    };
    for (const Case& c : cases) {
        ParticleDescription d;
        // A marker that no document here sets. Since a successful parse would overwrite it with
        // the parsed or default speed, finding 123 afterwards proves that nothing was written on
        // failure.
        d.speed = 123;
        std::string error;
        EXPECT_FALSE(parseParticleDescription(c.text, d, &error)) << c.text;
        // Only a fragment is compared, so the wording around it may change as long as the key
        // stays in the message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(d.speed, 123) << "left as it was";
    }
}

TEST_F(ParticleDescriptionTest, LoadFindsTheTextureBesideTheFileFirst) {
    // One letter is enough for a texture here: loading the description only has to find the file,
    // not decode it.
    write("particles/smoke.png", "x");
    write("particles/smoke.plist", plist("<key>texture</key><string>smoke.png</string>"));
    write("particles/fire.plist", plist("<key>texture</key><string>images/fire.png</string>"));
    ParticleDescription smoke, fire;
    ASSERT_TRUE(loadParticleDescription("particles/smoke.plist", smoke));
    EXPECT_EQ(smoke.textureFileName, "smoke.png");
    // The name in the file is kept as written, while the path points to the file found next to the
    // plist. The expected value relies on root() ending in a separator.
    EXPECT_EQ(smoke.texturePath, root() + "particles/smoke.png");
    ASSERT_TRUE(loadParticleDescription("particles/fire.plist", fire));
    // There is no particles/images/fire.png, so the lookup beside the plist finds nothing and the
    // name is passed on unchanged, to be resolved later like other resource paths.
    EXPECT_EQ(fire.texturePath, "images/fire.png");

    // Well-formed XML with an unusable value, so that the loop covers both ways a load can fail:
    // no file, and a file that does not parse.
    write("particles/bad.plist", plist("<key>life</key><string>long</string>"));
    for (const char* path : {"particles/absent.plist", "particles/bad.plist"}) {
        // A new capture for each path, so a message about the first file cannot satisfy the check
        // for the second.
        LogCapture logs;
        ParticleDescription d;
        EXPECT_FALSE(loadParticleDescription(path, d));
        EXPECT_TRUE(logs.contains(path)) << path;
    }
}

} // namespace
} // namespace sw::test
