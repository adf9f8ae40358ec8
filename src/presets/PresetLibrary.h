#pragma once

#include "presets/UserPresetFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <unordered_set>
#include <vector>

namespace ruvello
{

/** The user preset folder under an application-data folder: its "Quillfen" /
    "Ruvello" / "Presets". Empty when that folder is empty or the file system
    root, so presets never land in "/". */
juce::File presetFolderUnder (const juce::File& applicationDataFolder);

/** "selectedPreset" of a state as a factory index; -1 when absent or not 0..100. */
int storedFactoryPresetIndex (const juce::ValueTree& state);

/** The one place through which presets change the plug-in: writes factory
    presets through the host, keeps the selection and the favourites in the
    parameter tree's state, and reads and writes the user preset files.
    Every operation runs on the message thread. */
class PresetLibrary final
{
public:
    /** An empty folder means the user's application-data preset folder. */
    PresetLibrary (juce::AudioProcessorValueTreeState& parameterTree, const juce::File& folder);

    /** Sets one parameter from a plain value, snapped to a legal value and
        sent through the host; unknown ids and non-finite values do nothing. */
    void setParameterPlainValue (const juce::String& id, float value);

    //==============================================================================
    /** Writes factory preset index to the parameters and selects it; an index
        outside 0..100 only clears the selection. */
    void applyFactoryPreset (int index);

    /** The 101 factory preset names in index order. */
    static juce::StringArray getFactoryPresetNames();

    /** The selected factory preset, -1 for none. */
    int getSelectedFactoryPreset() const;

    /** The identifier of the selected user preset, empty for none. */
    juce::String getSelectedUserPreset() const;

    void clearPresetSelection();

    //==============================================================================
    /** "F" followed by the index. */
    static juce::String makeFactoryPresetId (int index);

    /** "F" followed by one or more digits. */
    static bool isFactoryPresetId (const juce::String& id);

    /** The index of a factory id ("F007" is 7), -1 for any other text. */
    static int factoryPresetIndexFromId (const juce::String& id);

    /** The text after a leading "U", empty when there is none. */
    static juce::String userIdFromPresetId (const juce::String& id);

    /** The favourites as read once from the stored text, for questions about
        many presets: every reading parses the whole text, so a list of all
        presets takes one reading and asks it. */
    class Favourites final
    {
    public:
        /** The favourites in their order, each id in its canonical form. */
        const juce::StringArray& getIds() const noexcept { return ids; }

        bool contains (const juce::String& id) const { return lookup.count (id) > 0; }
        bool isFactoryPresetFavourite (int index) const;
        bool isUserPresetFavourite (const juce::String& userId) const;

    private:
        friend class PresetLibrary;

        /** Appends an id unless it is already there. */
        void add (const juce::String& id);

        juce::StringArray ids;
        std::unordered_set<juce::String> lookup;
    };

    Favourites getFavourites() const;

    /** The favourites in their order, each id in its canonical form. */
    juce::StringArray getFavouritePresetIds() const;

    bool isFactoryPresetFavourite (int index) const;
    void setFactoryPresetFavourite (int index, bool favourite);
    bool isUserPresetFavourite (const juce::String& userId) const;
    void setUserPresetFavourite (const juce::String& userId, bool favourite);

    /** Adds an id at the end of the favourites or removes it; rewrites both
        favourite properties either way. An id that the stored text would not
        give back unchanged (one holding "|", ending in white space, or no
        favourite at all) is never added, and then nothing is written. */
    void setPresetFavourite (const juce::String& id, bool favourite);

    //==============================================================================
    /** The file of a user preset in the preset folder; empty for an identifier
        that could leave it. The file need not exist. */
    juce::File getUserPresetFile (const juce::String& userId) const;

    /** The user presets, oldest first. */
    std::vector<UserPresetInfo> getUserPresets();

    /** Brings the user preset listing up to date and returns its version, a
        number that changes whenever the listing does. Where the folder is
        watched and nothing in it changed, the folder is not read. */
    juce::uint64 getUserPresetsVersion();

    /** Saves the current parameters as a new preset and selects it; newId
        receives its identifier on success. */
    juce::Result saveUserPreset (const juce::String& name, juce::String& newId);

    /** Applies a user preset's values and selects it. */
    juce::Result loadUserPreset (const juce::String& userId);

    /** Deletes a user preset's file and forgets it as favourite and selection;
        a file that is already gone counts as deleted. */
    juce::Result deleteUserPreset (const juce::String& userId);

private:
    juce::AudioProcessorValueTreeState& parameters;

public:
    /** Folder of the user preset files; empty when the system gives no usable one. */
    const juce::File presetFolder;

private:
    /** The favourite id a piece of the stored order text stands for, in its
        canonical form; empty when the piece is no favourite. */
    static juce::String favouriteIdFromStoredPiece (const juce::String& piece);

    void setFavouritePresetOrder (const juce::StringArray& ids);
    void writeLegacyFavourites (const juce::Array<int>& indices);
    void selectUserPreset (const juce::String& userId);

    /** A stored number, clamped in double so a huge value is not lost to float. */
    void setParameterFromStoredValue (const juce::String& id, double value);

    UserPresetListing userPresetListing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLibrary)
};

} // namespace ruvello
