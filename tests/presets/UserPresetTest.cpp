/*
 * Checks how a preset library saves the processor's parameters to XML files in one folder, lists
 * those files, loads them back into the parameter state and deletes them. It also checks how a
 * saved processor state brings back the selected preset and where the folder lies by default. Each
 * fixture test gets a fresh processor and a library built on a folder inside its own temporary
 * directory. Helpers either go through the library or write files straight to disk, so hand-made,
 * foreign, damaged or oddly named files can be put in front of it. Listing tests change files
 * behind the library's back and expect each following call to see the change.
 */
#include "core/ParameterIds.h"
#include "core/RuvelloAudioProcessor.h"
#include "core/StateMigration.h"
#include "presets/PresetLibrary.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#if JUCE_LINUX
 #include <sys/stat.h>
#endif

namespace
{
    using namespace ruvello;

    /** A library on a folder of its own under the temporary directory (made by
        mkdtemp: ctest runs tests in parallel processes), removed afterwards:
        tests never touch the user's own presets. */
    class UserPresets : public ::testing::Test
    {
    protected:
        // getRawParameterValue gives the plain (denormalised) value through an atomic, so a check
        // sees what a load or setPlain left there.
        float valueOf (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

        void setPlain (const juce::String& id, float value)
        {
            // The id must name an existing parameter, as the pointer is used without a check.
            auto* parameter = processor.parameters.getParameter (id);
            // setValueNotifyingHost takes a 0..1 value, so the plain value first goes through the
            // parameter's own convertTo0to1.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        juce::String save (const juce::String& name)
        {
            // Filled in by saveUserPreset on success; a refused save leaves it as it was, which
            // the whitespace test checks with "unchanged".
            juce::String id;
            const auto result = library.saveUserPreset (name, id);
            // EXPECT rather than ASSERT: a failed save still hands back the id as it stands, and
            // the test goes on to report later mismatches too.
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            return id;
        }

        juce::File writeFile (const juce::String& fileName, const juce::String& text)
        {
            // The fixture never makes the folder, so it is made here before writing; JUCE's
            // createDirectory also makes missing parents.
            folder.createDirectory();
            // Not getChildFile, which reads a leading "~" as a home folder.
            const juce::File file (folder.getFullPathName() + "/" + fileName);
            // replaceWithText writes a temporary file and swaps it in, so the listing sees another
            // file under the same name.
            EXPECT_TRUE (file.replaceWithText (text));
            return file;
        }

        juce::File writePreset (const juce::String& id, const juce::String& children)
        {
            // Every hand-written preset gets the same name and createdAt="1"; only the PARAM
            // children differ, so a test varies exactly what a load has to take in.
            return writeFile (id + ".xml", R"(<RuvelloUserPreset name="Hand made" createdAt="1">)" + children + "</RuvelloUserPreset>");
        }

        juce::StringArray listedIds()
        {
            // Ids in the order getUserPresets returns them, so comparing against a StringArray
            // checks the listing's sort as well as its contents.
            juce::StringArray listed;

            for (const auto& preset : library.getUserPresets())
                listed.add (preset.id);

            return listed;
        }

        // The live state, not a copy, so properties such as the favourite order are read as the
        // library left them.
        juce::ValueTree& state() { return processor.parameters.state; }

        // Members are built in declaration order: the temporary folder, then root and folder from
        // it, then the processor, and last the library, which takes the processor's parameters and
        // the folder. Reordering them would hand the library an unbuilt member.
        const test::TemporaryFolder ownFolder { "RuvelloUserPresetTest" };
        const juce::File root = ownFolder.getFile();
        // Two levels below root and not made here, so tests can check whether an operation creates
        // it and can swap the folder or its parent.
        const juce::File folder = root.getChildFile ("Quillfen").getChildFile ("Presets");
        RuvelloAudioProcessor processor;
        PresetLibrary library { processor.parameters, folder };
    };

    TEST_F (UserPresets, RefuseANameOfWhiteSpaceAndCreateNoFolder)
    {
        // The empty name and names made only of spaces, tabs and line breaks all count as empty
        // once trimmed.
        for (const auto* name : { "", "   ", "\t\r\n " })
        {
            juce::String id = "unchanged";
            const auto result = library.saveUserPreset (name, id);

            EXPECT_EQ (result.getErrorMessage(), "Preset name cannot be empty.");
            EXPECT_EQ (id, "unchanged");
            // Checked on every pass: a refused save must not create the folder as a side effect.
            EXPECT_FALSE (folder.exists());
        }
    }

    TEST_F (UserPresets, SaveTheTrimmedNameCutToSixtyFourCharactersAndSelectIt)
    {
        // 70 characters, several of them more than one byte in UTF-8.
        const auto seventy = juce::String::fromUTF8 ("Gr\xc3\xbcn \xc3\xa9t\xc3\xa9 ") + juce::String::repeatedString ("x", 61);
        // length() counts characters, not UTF-8 bytes, so the cut at 64 must fall between
        // characters rather than inside a multi-byte sequence.
        ASSERT_EQ (seventy.length(), 70);

        // A factory preset is selected first, so the checks below show the save moving the
        // selection from factory to user.
        library.applyFactoryPreset (3);
        // One space on each side: the name is trimmed before the cut, so the stored name is the
        // first 64 of the 70 characters, not of 72.
        const auto id = save (" " + seventy + " ");

        // The id is 32 lowercase hex digits and does not come from the name, so the same name can
        // be saved twice.
        EXPECT_EQ (id.length(), 32);
        EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
        EXPECT_TRUE (library.getUserPresetFile (id).existsAsFile());

        const auto listed = library.getUserPresets();
        ASSERT_EQ (listed.size(), 1u);
        EXPECT_EQ (listed[0].id, id);
        EXPECT_EQ (listed[0].name, seventy.substring (0, 64));

        // Saving selects the new preset and clears the factory selection to -1; a new preset
        // starts out as no favourite.
        EXPECT_EQ (library.getSelectedFactoryPreset(), -1);
        EXPECT_EQ (library.getSelectedUserPreset(), id);
        EXPECT_FALSE (library.isUserPresetFavourite (id));

        // The temporary file is gone: the folder holds the preset alone.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }

    TEST_F (UserPresets, WriteTheFileFormatThatMovesBetweenMachines)
    {
        // Triplet and dotted are both switched on, and gate gets a fractional plain value, to see
        // what the file holds for each.
        setPlain (ids::autoStutterTriplet, 1.0f);
        setPlain (ids::autoStutterDotted, 1.0f);
        setPlain (ids::gate, 42.5f);

        // before and after bracket the save in milliseconds, so createdAt can be checked to lie
        // between them.
        const auto before = juce::Time::currentTimeMillis();
        const auto id = save ("My Sound");
        const auto after = juce::Time::currentTimeMillis();

        const auto text = library.getUserPresetFile (id).loadFileAsString();
        // The file opens with the XML declaration, a blank line and the root carrying name and
        // then createdAt.
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<RuvelloUserPreset name=\"My Sound\" createdAt=\""));
        // Once every CRLF is removed, no lone LF or CR may remain: each line break in the file is
        // CRLF.
        EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1);
        EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\r'), -1);

        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        // Exactly two root attributes, in this order.
        ASSERT_EQ (xml->getNumAttributes(), 2);
        EXPECT_EQ (xml->getAttributeName (0), "name");
        EXPECT_EQ (xml->getAttributeName (1), "createdAt");

        const auto createdAt = xml->getStringAttribute ("createdAt").getLargeIntValue();
        EXPECT_GE (createdAt, before);
        EXPECT_LE (createdAt, after);

        // A copy, so removing legacy entries while comparing leaves the processor's own state
        // alone.
        const auto stateCopy = processor.parameters.copyState();
        auto numChildren = 0;

        for (const auto* child : xml->getChildIterator())
        {
            const auto childId = child->getStringAttribute ("id");
            SCOPED_TRACE (childId);

            // Each child is a PARAM with id first and one other attribute (the value read below),
            // and no legacy id is written.
            EXPECT_EQ (child->getTagName(), "PARAM");
            ASSERT_EQ (child->getNumAttributes(), 2);
            EXPECT_EQ (child->getAttributeName (0), "id");
            EXPECT_FALSE (isLegacyParameterId (childId));

            // In the state's own order.
            while (numChildren < stateCopy.getNumChildren() && isLegacyParameterId (stateCopy.getChild (numChildren).getProperty ("id").toString()))
                stateCopy.getChild (numChildren).getParent().removeChild (numChildren, nullptr);

            // The while above removes legacy ids from the copy, so child numChildren of the copy
            // must now hold the same id as the file's next PARAM. For example, if the copy began
            // with one legacy id and then gate, gate becomes child 0 and must match the file's
            // first PARAM.
            EXPECT_EQ (stateCopy.getChild (numChildren).getProperty ("id").toString(), childId);
            ++numChildren;
        }

        // A parameter added to or removed from the state changes this count, and the test must
        // follow.
        EXPECT_EQ (numChildren, 121);
        EXPECT_DOUBLE_EQ (xml->getChildByAttribute ("id", ids::autoStutterTriplet)->getDoubleAttribute ("value"), 1.0);
        // Though setPlain put dotted at 1, the file is expected to hold 0 for it, while triplet
        // keeps 1.
        EXPECT_DOUBLE_EQ (xml->getChildByAttribute ("id", ids::autoStutterDotted)->getDoubleAttribute ("value"), 0.0);
        // gate keeps its fraction: values are written in plain units, as set, not normalised.
        EXPECT_DOUBLE_EQ (xml->getChildByAttribute ("id", ids::gate)->getDoubleAttribute ("value"), 42.5);
    }

    TEST_F (UserPresets, SavingTheSameNameTwiceMakesTwoPresetsInCreationOrder)
    {
        const auto first = save ("Same");
        // Five milliseconds apart, so the two createdAt stamps differ; with equal stamps and equal
        // names, the creation-time order would not decide between them.
        juce::Thread::sleep (5);
        const auto second = save ("Same");

        EXPECT_NE (first, second);
        EXPECT_EQ (listedIds(), (juce::StringArray { first, second }));
    }

    TEST_F (UserPresets, ListOnlyPresetFilesByCreationTimeThenNameIgnoringCase)
    {
        // Builds a file whose root tag and attributes vary while holding one valid PARAM, so the
        // root alone decides whether it is listed.
        const auto preset = [] (const char* tag, const char* attributes)
        {
            return "<" + juce::String (tag) + " " + attributes + "><PARAM id=\"gate\" value=\"50\"/></" + tag + ">";
        };

        writeFile ("b.xml", preset ("RuvelloUserPreset", R"(name="Beta" createdAt="100")"));
        writeFile ("a.xml", preset ("RuvelloUserPreset", R"(name="alpha" createdAt="100")"));
        // Only the letter case of the root tag differs, and it must still be listed.
        writeFile ("c.xml", preset ("rUVELLOuSERpRESET", R"(name="Cased" createdAt="50")"));
        // No createdAt and a name of blanks.
        writeFile ("d.xml", preset ("RuvelloUserPreset", R"(name="   ")"));
        // Spaces, a plus sign and trailing letters around the number, and a padded name.
        writeFile ("e.xml", preset ("RuvelloUserPreset", R"(name=" Spaced " createdAt="  +200xyz")"));
        // A createdAt far below what an int64 can hold.
        writeFile ("k.xml", preset ("RuvelloUserPreset", R"(name="Ancient" createdAt="-99999999999999999999999")"));
        // The id is the file name without ".xml", whatever its characters.
        writeFile ("My Preset.xml", preset ("RuvelloUserPreset", R"(name="By hand" createdAt="300")"));
        // The next five must not be listed: a foreign root, text that is not XML, a ".tmp" file,
        // and a directory named like a preset along with the file inside it.
        writeFile ("f.xml", preset ("OtherPreset", R"(name="Foreign" createdAt="1")"));
        writeFile ("g.xml", "not a document");
        writeFile ("h.tmp", preset ("RuvelloUserPreset", R"(name="Half saved" createdAt="1")"));
        folder.getChildFile ("sub.xml").createDirectory();
        folder.getChildFile ("sub.xml").getChildFile ("inner.xml").replaceWithText (preset ("RuvelloUserPreset", "name=\"Inner\""));

        const auto listed = library.getUserPresets();

        juce::StringArray summary;

        for (const auto& entry : listed)
            summary.add (entry.id + ":" + entry.name + ":" + juce::String (entry.createdAt));

        // Sorted by createdAt, then by name ignoring case. k clamps to the int64 minimum. d has no
        // createdAt, so it gets 0, and its blank name falls back to the id "d". c has 50. alpha
        // comes before Beta at 100 only because case is ignored. e parses "  +200xyz" as 200 and
        // is trimmed to "Spaced". "My Preset" has 300. f, g, h and sub.xml are absent.
        EXPECT_EQ (summary, (juce::StringArray { "k:Ancient:" + juce::String (std::numeric_limits<juce::int64>::min()),
                                              "d:d:0", "c:Cased:50", "a:alpha:100", "b:Beta:100", "e:Spaced:200",
                                              "My Preset:By hand:300" }));
    }

    TEST_F (UserPresets, ListingFollowsFilesThatAppearChangeAndVanish)
    {
        // The folder does not exist yet, and that gives an empty listing, not an error.
        EXPECT_TRUE (library.getUserPresets().empty());

        const auto file = writeFile ("ab.xml", R"(<RuvelloUserPreset name="Alpha" createdAt="5"/>)");
        ASSERT_EQ (library.getUserPresets().size(), 1u);
        EXPECT_EQ (library.getUserPresets()[0].name, "Alpha");

        // Same size, newer modification time.
        file.replaceWithText (R"(<RuvelloUserPreset name="Omega" createdAt="5"/>)");
        // "Alpha" and "Omega" have the same length, so the size stays the same; the modification
        // time pushed 5 s ahead is the only stamp left to notice.
        file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5.0));
        EXPECT_EQ (library.getUserPresets()[0].name, "Omega");

        // Another size, whatever the time.
        file.replaceWithText (R"(<RuvelloUserPreset name="Longer name" createdAt="5"/>)");
        // "Longer name" changes the size, and that alone has to be enough, whatever the time.
        EXPECT_EQ (library.getUserPresets()[0].name, "Longer name");

        writeFile ("cd.xml", R"(<RuvelloUserPreset name="Second" createdAt="6"/>)");
        // In createdAt order, 5 then 6.
        EXPECT_EQ (listedIds(), (juce::StringArray { "ab", "cd" }));

        file.deleteFile();
        EXPECT_EQ (listedIds(), (juce::StringArray { "cd" }));

        folder.deleteRecursively();
        // With the folder gone entirely, the listing is empty again.
        EXPECT_TRUE (library.getUserPresets().empty());
    }

    TEST_F (UserPresets, ListingFollowsFilesWrittenInPlaceRenamedOrInAFolderPutInItsPlace)
    {
        const auto names = [this]
        {
            juce::StringArray listed;

            for (const auto& preset : library.getUserPresets())
                listed.add (preset.id + ":" + preset.name);

            return listed;
        };

        const auto file = writeFile ("ab.xml", R"(<RuvelloUserPreset name="Alpha" createdAt="5"/>)");
        EXPECT_EQ (names(), juce::StringArray ("ab:Alpha"));
        // Asked twice with nothing changed in between, the listing must give the same answer.
        EXPECT_EQ (names(), juce::StringArray ("ab:Alpha")) << "asked again, unchanged";

        // Written into the same file, as a text editor saving in place does.
        {
            // JUCE's FileOutputStream opens an existing file for appending, so setPosition(0) is
            // needed to write from the start. The text has the same length, so the file and its
            // size stay, unlike replaceWithText, which swaps in another file.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (out.setPosition (0));
            // Plain UTF-8 text, with no byte-order mark and no line-ending conversion.
            out.writeText (R"(<RuvelloUserPreset name="Omega" createdAt="5"/>)", false, false, nullptr);
        }

        EXPECT_EQ (names(), juce::StringArray ("ab:Omega"));

        ASSERT_TRUE (file.moveFileTo (folder.getChildFile ("ef.xml")));
        // Moved within the folder, the id follows the new file name.
        EXPECT_EQ (names(), juce::StringArray ("ef:Omega"));

        // The folder renamed away and another one put in its place.
        const auto other = root.getChildFile ("Other");
        // Other is filled first; then the folder moves to Old and Other moves into its place, so
        // the path stays while the directory behind it changes.
        ASSERT_TRUE (other.createDirectory());
        ASSERT_TRUE (other.getChildFile ("gh.xml").replaceWithText (R"(<RuvelloUserPreset name="Elsewhere" createdAt="7"/>)"));
        ASSERT_TRUE (folder.moveFileTo (root.getChildFile ("Old")));
        ASSERT_TRUE (other.moveFileTo (folder));
        EXPECT_EQ (names(), juce::StringArray ("gh:Elsewhere"));

        // A parent renamed away and another put in its place: the folder itself hears nothing.
        const auto parent = folder.getParentDirectory();
        // OtherParent holds an empty Presets, so after the swap the folder's path leads to an
        // empty directory.
        const auto otherParent = root.getChildFile ("OtherParent");
        ASSERT_TRUE (otherParent.getChildFile ("Presets").createDirectory());
        ASSERT_TRUE (parent.moveFileTo (root.getChildFile ("OldParent")));
        ASSERT_TRUE (otherParent.moveFileTo (parent));
        EXPECT_TRUE (names().isEmpty());

        // Deleted and made again.
        ASSERT_TRUE (folder.deleteRecursively());
        // Deleted, the folder lists nothing; writeFile then makes it again with its parents.
        EXPECT_TRUE (names().isEmpty());
        writeFile ("ij.xml", R"(<RuvelloUserPreset name="Again" createdAt="8"/>)");
        EXPECT_EQ (names(), juce::StringArray ("ij:Again"));
    }

   #if JUCE_LINUX
    /** The change time of a file, in ns; -1 when it cannot be read. */
    juce::int64 changeTimeOf (const juce::File& file)
    {
        // stat follows links; any failure yields -1 below.
        struct stat info;

        if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return -1;

        // Seconds and nanoseconds joined into one count, multiplied after the cast to int64. For
        // example, 3 s and 250 ns give 3000000250.
        return (juce::int64) info.st_ctim.tv_sec * 1000000000 + (juce::int64) info.st_ctim.tv_nsec;
    }

    /** Waits until the file system's clock, which moves in steps, has passed
        file's change time, so that the file's next change stamps another one.
        The probe is changed in place of the clock's reading; false when the
        clock stood still for two seconds. */
    bool waitForTheChangeClockToPass (const juce::File& file, const juce::File& probe)
    {
        // Read once. Each attempt rewrites the probe, which stamps it with the clock's current
        // reading, and returns true once that stamp is later than this one.
        const auto changed = changeTimeOf (file);

        // 2000 attempts, each with at least 1 ms of sleep, give the two seconds; a probe write
        // that fails ends it at once with false.
        for (int attempt = 0; attempt < 2000; ++attempt)
        {
            if (! probe.replaceWithText (juce::String (attempt)))
                return false;

            // An equal stamp means the clock has not stepped yet. An unreadable probe gives -1 and
            // never passes, while an unreadable file gives -1, so any readable probe passes.
            if (changeTimeOf (probe) > changed)
                return true;

            juce::Thread::sleep (1);
        }

        return false;
    }

    // cp -p, rsync -a and touch -r keep a file's modification time: a preset
    // replaced by one of the same size that way must still show its new name.
    // The folder is watched, so its watch must count the rename and the write.
    // A file changed of late is read again whatever its stamp says; this
    // listing reads again only what its stamps tell apart, so the stamps alone
    // must show each change.
    TEST_F (UserPresets, ListingFollowsAFileReplacedByOneOfTheSameSizeAndModificationTime)
    {
        // A listing of its own, not the library's, built with the zero span the comment above
        // relies on; listedName takes the first entry, so at least one file must be listed.
        UserPresetListing listing { std::chrono::nanoseconds (0) };
        const auto listedName = [this, &listing] { return listing.list (folder).at (0).name; };

        const auto sameTime = juce::Time (2021, 2, 3, 4, 5, 6);
        const auto file = writeFile ("ab.xml", R"(<RuvelloUserPreset name="Alpha" createdAt="5"/>)");
        // The pinned modification time that every later version is given back.
        ASSERT_TRUE (file.setLastModificationTime (sameTime));
        EXPECT_EQ (listedName(), juce::String ("Alpha"));

        const auto size = file.getSize();
        // Checks that size and time really match, so each new name below can only come from the
        // other stamps.
        const auto expectSameSizeAndTime = [&file, size, sameTime]
        {
            EXPECT_EQ (file.getSize(), size);
            EXPECT_EQ (file.getLastModificationTime(), sameTime);
        };

        // (a) Made elsewhere, then renamed over it, as mv does.
        const auto elsewhere = root.getChildFile ("ab.xml");
        // Same-length text written outside the folder, in root, then given the pinned time.
        ASSERT_TRUE (elsewhere.replaceWithText (R"(<RuvelloUserPreset name="Omega" createdAt="5"/>)"));
        ASSERT_TRUE (elsewhere.setLastModificationTime (sameTime));
        std::error_code error;
        // std::filesystem::rename replaces the target in one step, so another file now stands
        // under the old name. The error_code overload reports failure instead of throwing.
        std::filesystem::rename (elsewhere.getFullPathName().toStdString(), file.getFullPathName().toStdString(), error);
        ASSERT_FALSE (error) << error.message();
        expectSameSizeAndTime();
        EXPECT_EQ (listedName(), juce::String ("Omega")) << "renamed over";

        // (b) Written over in place, then the time put back, as cp -p does.
        // Done in the clock step of the rename, it could not be told apart.
        ASSERT_TRUE (waitForTheChangeClockToPass (file, root.getChildFile ("clock probe")));

        {
            // The same in-place overwrite as before: setPosition(0) and text of equal length keep
            // the file and its size.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (out.setPosition (0));
            out.writeText (R"(<RuvelloUserPreset name="Gamma" createdAt="5"/>)", false, false, nullptr);
        }

        // The pinned time is put back, so only the change time differs from the renamed version.
        ASSERT_TRUE (file.setLastModificationTime (sameTime));
        expectSameSizeAndTime();
        EXPECT_EQ (listedName(), juce::String ("Gamma")) << "written over in place";

        // A library made after the change, with no earlier listing to compare against, reads Gamma
        // as well.
        PresetLibrary fresh (processor.parameters, folder);
        EXPECT_EQ (fresh.getUserPresets().at (0).name, "Gamma") << "a new library agrees";
    }
   #endif

    /** The inotify instances this process holds, which the system grants each
        user only a few of. */
    int inotifyInstancesOfThisTestProcess()
    {
        // Counts entries in /proc/self/fd whose link reads anon_inode:inotify. read_symlink with
        // an error_code gives an empty path on failure, so a descriptor closed during the walk is
        // just not counted.
        int count = 0;

        for (const auto& descriptor : std::filesystem::directory_iterator ("/proc/self/fd"))
        {
            std::error_code error;

            if (std::filesystem::read_symlink (descriptor.path(), error).string() == "anon_inode:inotify")
                ++count;
        }

        return count;
    }

    // Every plug-in instance of a host has its library and listing; they must
    // not take an inotify instance each, nor read one another's news.
    TEST_F (UserPresets, ListingsShareOneWatchAndEachHearsEveryChange)
    {
        // One preset in folder and none in otherFolder, so the two groups of listings expect
        // different counts.
        writeFile ("ab.xml", R"(<RuvelloUserPreset name="Alpha" createdAt="5"/>)");
        const auto otherFolder = root.getChildFile ("Other");
        ASSERT_TRUE (otherFolder.createDirectory());

        // Counted before any listing exists, so the difference below is what the listings add.
        const auto before = inotifyInstancesOfThisTestProcess();
        std::vector<std::unique_ptr<UserPresetListing>> listings;

        for (int i = 0; i < 40; ++i)
        {
            listings.push_back (std::make_unique<UserPresetListing>());
            // Every fourth listing (i = 0, 4, … 36: ten of forty) lists otherFolder and finds
            // nothing; the other thirty find ab.xml.
            EXPECT_EQ (listings.back()->list (i % 4 == 0 ? otherFolder : folder).size(), i % 4 == 0 ? 0u : 1u);
        }

        // Forty listings over two folders may add at most one inotify instance.
        EXPECT_LE (inotifyInstancesOfThisTestProcess(), before + 1);

        // The first listing to ask takes the change's events; the others must
        // still hear of it.
        writeFile ("cd.xml", R"(<RuvelloUserPreset name="Second" createdAt="6"/>)");

        // After the write, the thirty listings on folder must each see 2, and the ten on
        // otherFolder still 0.
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ (listings[(size_t) i]->list (i % 4 == 0 ? otherFolder : folder).size(), i % 4 == 0 ? 0u : 2u) << i;

        // Now only otherFolder changes: the ten must see 1, and the thirty keep 2.
        ASSERT_TRUE (otherFolder.getChildFile ("ef.xml").replaceWithText (R"(<RuvelloUserPreset name="There" createdAt="7"/>)"));

        for (int i = 0; i < 40; ++i)
            EXPECT_EQ (listings[(size_t) i]->list (i % 4 == 0 ? otherFolder : folder).size(), i % 4 == 0 ? 1u : 2u) << i;

        listings.clear();
        // Destroying every listing must close the shared instance, leaving the count where it
        // began.
        EXPECT_EQ (inotifyInstancesOfThisTestProcess(), before) << "closed once no listing watches";
    }

    TEST_F (UserPresets, LoadingRestoresTheSavedValuesAndSelectsThePreset)
    {
        // Values to be saved; one is set by its string id rather than through ids.
        setPlain (ids::gate, 42.0f);
        setPlain (ids::rate, 1.0f);
        setPlain ("delayFollowEnabled", 1.0f);
        const auto id = save ("Keeper");

        // Every saved value is moved, and a factory preset is applied, so the load must restore
        // all three and switch the selection back.
        setPlain (ids::gate, 90.0f);
        setPlain (ids::rate, 4.0f);
        setPlain ("delayFollowEnabled", 0.0f);
        library.applyFactoryPreset (3);

        const auto result = library.loadUserPreset (id);

        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_FLOAT_EQ (valueOf (ids::gate), 42.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::rate), 1.0f);
        EXPECT_FLOAT_EQ (valueOf ("delayFollowEnabled"), 1.0f);
        EXPECT_EQ (library.getSelectedFactoryPreset(), -1);
        EXPECT_EQ (library.getSelectedUserPreset(), id);
    }

    TEST_F (UserPresets, LoadingAnOldPresetSetsWhatItLacksAndKeepsWhatItDoesNotName)
    {
        // Each of these starts away from what loading a preset that lacks it is expected to give.
        setPlain (ids::autoStutterGridSync, 0.0f);
        setPlain (ids::extendLoop, 1.0f);
        setPlain (ids::autoStutterEnabled, 1.0f);
        setPlain (ids::autoStutterFrom, 4.0f);
        setPlain (ids::autoStutterTo, 5.0f);
        setPlain (ids::autoStutterDotted, 1.0f);
        setPlain (ids::mix, 80.0f);
        setPlain ("gateFollowEnabled", 1.0f);
        setPlain (ids::tapeSim, 12.0f);

        // Names only gate and tapeSim; tapeSim is one of the legacy ids.
        writePreset ("0a1b", R"(<PARAM id="gate" value="60"/><PARAM id="tapeSim" value="90"/>)");
        const auto result = library.loadUserPreset ("0a1b");

        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_FLOAT_EQ (valueOf (ids::gate), 60.0f);
        // Unnamed values come back at expected defaults: grid sync on, extend loop off, auto
        // stutter off with from 1 and to 3, triplet and dotted off, movement 1 and gate follow
        // off. mix, also unnamed, keeps 80 below, so only some unnamed parameters are reset.
        EXPECT_FLOAT_EQ (valueOf (ids::autoStutterGridSync), 1.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::extendLoop), 0.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::autoStutterEnabled), 0.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::autoStutterFrom), 1.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::autoStutterTo), 3.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::autoStutterTriplet), 0.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::autoStutterDotted), 0.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::autoStutterMovement), 1.0f);
        EXPECT_FLOAT_EQ (valueOf ("gateFollowEnabled"), 0.0f);

        // Not named by the preset: kept. Legacy values in a preset are dropped.
        EXPECT_FLOAT_EQ (valueOf (ids::mix), 80.0f);
        // The file's 90 for tapeSim is ignored.
        EXPECT_FLOAT_EQ (valueOf (ids::tapeSim), 12.0f);
    }

    TEST_F (UserPresets, LoadingAPresetWithNothingThisVersionKnowsFailsAfterTheLegacyDefaults)
    {
        struct Case
        {
            const char* name;
            const char* children;
        };

        // Four files without one usable PARAM: unknown ids, only legacy ids, values nan and inf,
        // and no children at all.
        const Case cases[] {
            { "unknown ids only", R"(<PARAM id="futureThing" value="3"/><PARAM id="autoGap" value="1"/>)" },
            { "legacy ids only", R"(<PARAM id="tapeSim" value="3"/><PARAM id="widthFollowEnabled" value="1"/>)" },
            { "values that are not numbers", R"(<PARAM id="gate" value="nan"/><PARAM id="mix" value="inf"/>)" },
            { "no children", "" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // Reset on every pass, so each case starts from factory preset 3 with three values
            // moved.
            library.applyFactoryPreset (3);
            setPlain (ids::autoStutterGridSync, 0.0f);
            setPlain (ids::gate, 77.0f);
            setPlain ("gateFollowEnabled", 1.0f);

            writePreset ("beef", c.children);
            const auto result = library.loadUserPreset ("beef");

            // Each case fails with the same message.
            EXPECT_EQ (result.getErrorMessage(), "The user preset contains no compatible parameters.");
            // autoStutterGridSync comes back at 1 though set to 0, while gate and
            // gateFollowEnabled keep what was set. The selection stays on factory 3, with no user
            // preset selected.
            EXPECT_FLOAT_EQ (valueOf (ids::autoStutterGridSync), 1.0f);
            EXPECT_FLOAT_EQ (valueOf (ids::gate), 77.0f);
            EXPECT_FLOAT_EQ (valueOf ("gateFollowEnabled"), 1.0f);
            EXPECT_EQ (library.getSelectedFactoryPreset(), 3);
            EXPECT_EQ (library.getSelectedUserPreset(), "");
        }
    }

    TEST_F (UserPresets, LoadingIgnoresValuesThatAreNotFiniteAndSnapsTheRest)
    {
        setPlain (ids::gate, 77.0f);
        setPlain (ids::mix, 33.0f);

        writePreset ("c0ffee", R"(<PARAM id="gate" value="nan"/><PARAM id="mix" value="-inf"/><PARAM id="width" value="250"/>)"
                               R"(<PARAM id="rate" value="2.6"/><PARAM id="smooth" value="4.44"/><PARAM id="freeTime" value="1e39"/>)"
                               R"(<PARAM id="output"/>)");
        // gate nan and mix -inf are skipped, leaving 77 and 33. width 250 lands at 200, rate 2.6
        // at 3, and smooth 4.44 stays near itself. freeTime 1e39, beyond float's range, lands at
        // 2000, and output, with no value attribute, reads as 0. The load still succeeds because
        // some values are usable.
        const auto result = library.loadUserPreset ("c0ffee");

        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_FLOAT_EQ (valueOf (ids::gate), 77.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::mix), 33.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::width), 200.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::rate), 3.0f);
        EXPECT_NEAR (valueOf (ids::smooth), 4.44f, 1.0e-4f);
        EXPECT_FLOAT_EQ (valueOf (ids::freeTime), 2000.0f);
        EXPECT_FLOAT_EQ (valueOf (ids::output), 0.0f);
    }

    TEST_F (UserPresets, LoadAFileWhoseRootDiffersOnlyInLetterCase)
    {
        // The whole root tag is lowercase, while its children stay PARAM.
        writeFile ("abc.xml", R"(<ruvellouserpreset name="x"><PARAM id="gate" value="61"/></ruvellouserpreset>)");

        EXPECT_TRUE (library.loadUserPreset ("abc").wasOk());
        EXPECT_FLOAT_EQ (valueOf (ids::gate), 61.0f);
    }

    TEST_F (UserPresets, FailToOpenMissingForeignOrDamagedFiles)
    {
        // A foreign root, a root never closed, and a directory named like a preset; "aaaa" below
        // has no file at all.
        writeFile ("abc.xml", R"(<OtherPreset><PARAM id="gate" value="61"/></OtherPreset>)");
        writeFile ("abd.xml", R"(<RuvelloUserPreset><PARAM id="gate" value="61"/>)");
        folder.getChildFile ("abe.xml").createDirectory();
        setPlain (ids::gate, 77.0f);

        for (const auto* id : { "abc", "abd", "abe", "aaaa" })
        {
            SCOPED_TRACE (id);
            EXPECT_EQ (library.loadUserPreset (id).getErrorMessage(), "The user preset could not be opened.");
        }

        // None of the failed loads touched gate.
        EXPECT_FLOAT_EQ (valueOf (ids::gate), 77.0f);
    }

    TEST_F (UserPresets, RefuseIdentifiersThatCouldReachOutsideTheFolder)
    {
        // A valid preset one level up, where "../x" would lead.
        folder.createDirectory();
        const auto outside = folder.getParentDirectory().getChildFile ("x.xml");
        outside.replaceWithText (R"(<RuvelloUserPreset name="x"><PARAM id="gate" value="61"/></RuvelloUserPreset>)");
        // A valid x.xml inside the folder as well, so "./x" and "x/" would reach a real file if
        // they were accepted.
        writePreset ("x", R"(<PARAM id="gate" value="62"/>)");
        setPlain (ids::gate, 77.0f);

        // Each id is refused: getUserPresetFile gives the empty File, and load and delete fail
        // with their messages.
        for (const auto* id : { "", "../x", "./x", "a/b", "x/", "/etc/passwd", "/" })
        {
            SCOPED_TRACE (id);
            EXPECT_EQ (library.getUserPresetFile (id), juce::File());
            EXPECT_EQ (library.loadUserPreset (id).getErrorMessage(), "The user preset could not be opened.");
            EXPECT_EQ (library.deleteUserPreset (id).getErrorMessage(), "The user preset could not be deleted.");
        }

        EXPECT_FLOAT_EQ (valueOf (ids::gate), 77.0f);
        // Both presets survive the refused deletes.
        EXPECT_TRUE (outside.existsAsFile());
        EXPECT_TRUE (folder.getChildFile ("x.xml").existsAsFile());
    }

    // Users share presets by copying files in under names of their own: what
    // the listing shows must load and delete under the same identifier.
    TEST_F (UserPresets, FilesNamedByHandAreListedLoadedAndDeletedUnderTheirNames)
    {
        struct Case
        {
            const char* fileName;
            const char* id;
        };

        // The id is the file name less ".xml", kept as is, with spaces, dots, "~", "|", a
        // backslash and non-ASCII characters. "..xml" gives "." and "...xml" gives "..", which
        // load here as file names though "./x" was refused above.
        const Case cases[] = {
            { "My Preset.xml", "My Preset" },
            { "g12.xml", "g12" },
            { "a.b.xml", "a.b" },
            { "~x.xml", "~x" },
            { "..xml", "." },
            { "...xml", ".." },
            { " padded .xml", " padded " },
            { "a|b.xml", "a|b" },
            { "back\\slash.xml", "back\\slash" },
            { "\xc3\x9c" "n" "\xc3\xaf" "code \xce\xa9.xml", "\xc3\x9c" "n" "\xc3\xaf" "code \xce\xa9" },
        };

        // Named ".xml", a file would have the empty identifier, which means
        // no selection: it is not listed.
        writePreset ("", R"(<PARAM id="gate" value="5"/>)");

        // Each file gets gate 10 + i, so the value after a load tells which file was read.
        for (size_t i = 0; i < std::size (cases); ++i)
            writeFile (juce::CharPointer_UTF8 (cases[i].fileName),
                       R"(<RuvelloUserPreset name="Shared"><PARAM id="gate" value=")" + juce::String (10 + (int) i) + R"("/></RuvelloUserPreset>)");

        juce::StringArray expected;

        for (const auto& c : cases)
            expected.add (juce::CharPointer_UTF8 (c.id));

        auto listed = listedIds();
        // sort(false) is case-sensitive and applied to both sides: only which ids are listed is
        // compared here, not their order.
        listed.sort (false);
        expected.sort (false);
        EXPECT_EQ (listed, expected);

        for (size_t i = 0; i < std::size (cases); ++i)
        {
            const juce::String id (juce::CharPointer_UTF8 (cases[i].id));
            SCOPED_TRACE (id);
            const auto file = library.getUserPresetFile (id);
            // The file found for each id sits directly in the folder and keeps its exact name.
            EXPECT_EQ (file.getParentDirectory(), folder);
            EXPECT_EQ (file.getFileName(), juce::String (juce::CharPointer_UTF8 (cases[i].fileName)));

            const auto loaded = library.loadUserPreset (id);
            EXPECT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
            EXPECT_FLOAT_EQ (valueOf (ids::gate), 10.0f + (float) i);
            // Loading selects the preset, and deleting the selected one clears the selection
            // below.
            EXPECT_EQ (library.getSelectedUserPreset(), id);

            const auto deleted = library.deleteUserPreset (id);
            EXPECT_TRUE (deleted.wasOk()) << deleted.getErrorMessage();
            EXPECT_FALSE (file.exists());
            EXPECT_FALSE (listedIds().contains (id));
            EXPECT_EQ (library.getSelectedUserPreset(), "");
        }

        // ".xml" is never listed and none of the deletes touched it.
        EXPECT_TRUE (folder.getChildFile (".xml").existsAsFile());
    }

    // Hosts and the standalone program keep the selection in the saved state
    // as the bare identifier: a state naming a preset either way restores it.
    TEST_F (UserPresets, ASavedStateRestoresTheSelectedPresetWhateverItsFileIsCalled)
    {
        const auto saved = save ("Saved");
        writeFile ("My Preset.xml", R"(<RuvelloUserPreset name="Shared"><PARAM id="gate" value="33"/></RuvelloUserPreset>)");

        // One id made by save and one taken from a file named by hand.
        for (const auto& id : { saved, juce::String ("My Preset") })
        {
            SCOPED_TRACE (id);
            ASSERT_TRUE (library.loadUserPreset (id).wasOk());
            juce::MemoryBlock stored;
            // The whole state, selection included, goes into stored and then into a new processor.
            processor.getStateInformation (stored);

            RuvelloAudioProcessor restored;
            restored.setStateInformation (stored.getData(), (int) stored.getSize());
            // Built after the restore, so it reads the selection from the restored state.
            PresetLibrary restoredLibrary { restored.parameters, folder };

            EXPECT_EQ (restoredLibrary.getSelectedUserPreset(), id);
            EXPECT_EQ (restoredLibrary.getSelectedFactoryPreset(), -1);
            EXPECT_TRUE (restoredLibrary.loadUserPreset (id).wasOk());
        }
    }

    TEST_F (UserPresets, DeletingTheSelectedFavouriteForgetsItEverywhere)
    {
        const auto kept = save ("Kept");
        const auto doomed = save ("Doomed");
        // Favourites are marked in this order: factory 3, doomed, kept.
        library.setFactoryPresetFavourite (3, true);
        library.setUserPresetFavourite (doomed, true);
        library.setUserPresetFavourite (kept, true);

        EXPECT_TRUE (library.deleteUserPreset (doomed).wasOk());

        EXPECT_FALSE (library.getUserPresetFile (doomed).exists());
        EXPECT_EQ (listedIds(), (juce::StringArray { kept }));
        // Factory 3 becomes "F3" and kept becomes "U" plus its id, joined by "|"; doomed has left
        // the order.
        EXPECT_EQ (state().getProperty ("favouritePresetOrder").toString(), "F3|U" + kept);
        // doomed was selected as the last one saved, so deleting it clears the selection, and the
        // factory selection stays -1.
        EXPECT_EQ (library.getSelectedUserPreset(), "");
        EXPECT_EQ (library.getSelectedFactoryPreset(), -1);

        // Its file gone, a second delete has nothing left to do.
        EXPECT_TRUE (library.deleteUserPreset (doomed).wasOk());

        // Deleting a preset that is not selected keeps the selection.
        ASSERT_TRUE (library.loadUserPreset (kept).wasOk());
        const auto other = writePreset ("abcd", R"(<PARAM id="gate" value="50"/>)");
        EXPECT_TRUE (library.deleteUserPreset ("abcd").wasOk());
        EXPECT_EQ (library.getSelectedUserPreset(), kept);
    }

    // Removed by hand or by another instance while it was still listed: the
    // user's aim is met, and the library forgets it as it would otherwise.
    TEST_F (UserPresets, DeletingAPresetWhoseFileIsGoneSucceedsAndForgetsIt)
    {
        const auto gone = save ("Gone");
        library.setUserPresetFavourite (gone, true);
        // The file is removed behind the library's back while the preset is still a favourite and
        // selected.
        ASSERT_TRUE (library.getUserPresetFile (gone).deleteFile());

        const auto result = library.deleteUserPreset (gone);

        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_FALSE (library.isUserPresetFavourite (gone));
        EXPECT_EQ (library.getSelectedUserPreset(), "");
        EXPECT_FALSE (folder.getChildFile (gone + ".xml").exists());

        // Nor does a folder that was never made stand in the way.
        PresetLibrary elsewhere (processor.parameters, root.getChildFile ("never made"));
        // In a folder never made, the delete succeeds and does not create the folder.
        EXPECT_TRUE (elsewhere.deleteUserPreset ("abc").wasOk());
        EXPECT_FALSE (root.getChildFile ("never made").exists());
    }

    // A folder that cannot be looked in may still hold the preset (a link to
    // a drive not mounted, a file in a folder's place, links in a loop):
    // deleting then fails, and the preset stays selected and a favourite. No
    // permission bit stops root, which runs the tests on CI: none of these
    // cases depends on one.
    TEST_F (UserPresets, FailToDeleteAPresetWhoseFolderCannotBeLookedIn)
    {
        namespace fs = std::filesystem;

        // Three ways to put the folder out of reach: a link to a missing directory, a plain file,
        // and a link to itself.
        enum class Blocker
        {
            linkToNowhere,
            file,
            linkToItself
        };

        struct Case
        {
            const char* name;
            juce::File blocked;
            Blocker blocker;
        };

        const auto above = folder.getParentDirectory();
        // Each blocker is tried on the folder itself and on its parent.
        const Case cases[] {
            { "the folder is a link to a drive not mounted", folder, Blocker::linkToNowhere },
            { "a folder above is a link to a drive not mounted", above, Blocker::linkToNowhere },
            { "a file stands in the folder's place", folder, Blocker::file },
            { "a file stands in the place of a folder above", above, Blocker::file },
            { "the folder is a link to itself", folder, Blocker::linkToItself },
            { "a folder above is a link to itself", above, Blocker::linkToItself },
        };

        // Saved before the loop, so the preset is selected, and then marked a favourite.
        const auto id = save ("Kept");
        library.setUserPresetFavourite (id, true);
        const auto preset = library.getUserPresetFile (id);
        const auto away = root.getChildFile ("away");
        // Never created, so links to it lead nowhere.
        const fs::path notMounted (root.getChildFile ("not mounted").getFullPathName().toStdString());

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const fs::path blocked (c.blocked.getFullPathName().toStdString());

            // The real folder waits outside and comes back after the case.
            ASSERT_TRUE (c.blocked.moveFileTo (away));

            // The path is free after the move, so each blocker takes its place.
            switch (c.blocker)
            {
                case Blocker::linkToNowhere:
                    fs::create_directory_symlink (notMounted, blocked);
                    break;
                case Blocker::file:
                    ASSERT_TRUE (c.blocked.replaceWithText ("in the way"));
                    break;
                case Blocker::linkToItself:
                    // A link naming itself: resolving it loops.
                    fs::create_symlink (blocked, blocked);
                    break;
            }

            // Every blocked delete fails, and both the favourite and the selection stay.
            EXPECT_EQ (library.deleteUserPreset (id).getErrorMessage(), "The user preset could not be deleted.");
            EXPECT_TRUE (library.isUserPresetFavourite (id));
            EXPECT_EQ (library.getSelectedUserPreset(), id);

            // fs::remove takes away the link or file itself, not a target; the real folder then
            // moves back, and the preset must still be in it.
            ASSERT_TRUE (fs::remove (blocked));
            ASSERT_TRUE (away.moveFileTo (c.blocked));
            EXPECT_TRUE (preset.existsAsFile());
        }

        // Within reach again, it goes.
        EXPECT_TRUE (library.deleteUserPreset (id).wasOk());
        // Once the folder is within reach again, the delete removes the file and forgets the
        // favourite.
        EXPECT_FALSE (preset.exists());
        EXPECT_FALSE (library.isUserPresetFavourite (id));
    }

    TEST_F (UserPresets, RefuseToDeleteAFolderNamedLikeAPreset)
    {
        // A directory carrying a preset's file name; the delete must fail and leave it standing.
        const auto directory = folder.getChildFile ("abc.xml");
        directory.createDirectory();

        EXPECT_EQ (library.deleteUserPreset ("abc").getErrorMessage(), "The user preset could not be deleted.");
        EXPECT_TRUE (directory.isDirectory());
    }

    TEST_F (UserPresets, ReportAFolderThatCannotBeCreated)
    {
        root.createDirectory();
        const auto aFile = root.getChildFile ("a file");
        // A plain file stands where a parent of the library's folder would have to go, so the
        // folder cannot be created.
        aFile.replaceWithText ("in the way");

        PresetLibrary blocked (processor.parameters, aFile.getChildFile ("Presets"));
        juce::String id;

        // The save fails with the folder message, leaves id empty, and the listing stays empty.
        EXPECT_EQ (blocked.saveUserPreset ("Name", id).getErrorMessage(), "The My Presets folder could not be created.");
        EXPECT_TRUE (id.isEmpty());
        EXPECT_TRUE (blocked.getUserPresets().empty());
    }

    TEST (PresetFolder, LiesUnderTheApplicationDataFolderAndNeverAtTheRoot)
    {
        // The empty File and the root "/" give the empty File; any other folder gets the preset
        // path appended.
        EXPECT_EQ (presetFolderUnder (juce::File()), juce::File());
        EXPECT_EQ (presetFolderUnder (juce::File ("/")), juce::File());
        EXPECT_EQ (presetFolderUnder (juce::File ("/home/someone/.config")).getFullPathName(),
                   "/home/someone/.config/Quillfen/Ruvello/Presets");

        // Only reads the path; nothing is written there.
        RuvelloAudioProcessor processor;
        // A default processor's library takes its folder from the user application data directory.
        EXPECT_EQ (processor.presetLibrary.presetFolder,
                   presetFolderUnder (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)));
    }
}
