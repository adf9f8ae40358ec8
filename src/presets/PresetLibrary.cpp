/*
 * Applies presets to the plug-in and keeps their bookkeeping in the parameter tree's state.
 * Factory presets and loaded user presets both end in setParameterFromStoredValue, which drops
 * non-finite numbers, clamps in double through legalParameterValue and sends each value through
 * the host. The selection is kept as two properties: choosing a factory preset clears the user
 * one, and choosing a user preset clears the factory one. Favourites are stored as "|"-joined ids,
 * with a comma list of factory indices rewritten beside them; reading prefers the "|" form
 * whenever it exists. User preset files are XML named by a lowercase UUID, and listing them is
 * left to userPresetListing.
 */
#include "presets/PresetLibrary.h"

#include "core/AutoStutterTimingMode.h"
#include "core/ParameterIds.h"
#include "core/StateMigration.h"
#include "presets/FactoryPreset.h"

#include <cmath>
#include <limits>

namespace ruvello
{
namespace
{
    // Property names on the root of the parameter tree's state; each pair is written together by
    // the methods below.
    const juce::Identifier selectedPresetProperty { "selectedPreset" };
    const juce::Identifier selectedUserPresetProperty { "selectedUserPreset" };
    const juce::Identifier favouritePresetOrderProperty { "favouritePresetOrder" };
    const juce::Identifier favouritePresetsProperty { "favouritePresets" };

    // Saved names are trimmed, then cut to this many characters.
    constexpr int maximumNameLength = 64;

    /** Factory presets that can be favourites: all but "Clean". */
    bool canBeFavourite (int index) noexcept
    {
        // A saturated parse result of INT_MAX fails the upper bound, so an overlong digit run is
        // dropped rather than taken for an index.
        return index >= 0 && index < numFactoryPresets && index != cleanFactoryPresetIndex;
    }

    /** Decimal digits as an int; values beyond int saturate, so a long run of
        digits is never taken for a small index. */
    int parseDigits (const juce::String& digits)
    {
        // Callers pass text already checked to hold only the digits 0 to 9; empty text gives 0.
        juce::int64 value = 0;

        // Clamping at every step keeps value at most INT_MAX * 10 + 9, well inside int64:
        // "99999999999" reaches 2147483647 and stays there.
        for (auto p = digits.getCharPointer(); ! p.isEmpty(); ++p)
            value = juce::jmin ((juce::int64) std::numeric_limits<int>::max(), value * 10 + (*p - '0'));

        return (int) value;
    }

    bool hasChildWithId (const juce::ValueTree& tree, const juce::String& id)
    {
        // Lets loadUserPreset tell which parameters a file lacks.
        return tree.getChildWithProperty ("id", id).isValid();
    }

    double storedValue (const juce::ValueTree& child)
    {
        // A child with no "value" property reads as 0.0.
        return static_cast<double> (child.getProperty ("value", 0.0));
    }
}

juce::File presetFolderUnder (const juce::File& applicationDataFolder)
{
    // An empty File here makes saveUserPreset fail on its empty path rather than create folders.
    if (applicationDataFolder.getFullPathName().isEmpty() || applicationDataFolder.isRoot())
        return {};

    return applicationDataFolder.getChildFile ("Quillfen").getChildFile ("Ruvello").getChildFile ("Presets");
}

// A non-empty folder is used as given; only an empty path falls back to the application-data
// location, which may itself come back empty.
PresetLibrary::PresetLibrary (juce::AudioProcessorValueTreeState& parameterTree, const juce::File& folder)
    : parameters (parameterTree),
      presetFolder (folder.getFullPathName().isNotEmpty()
                        ? folder
                        : presetFolderUnder (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)))
{
}

void PresetLibrary::setParameterPlainValue (const juce::String& id, float value)
{
    // Widened to double so plain values and stored values share one clamp.
    setParameterFromStoredValue (id, (double) value);
}

void PresetLibrary::setParameterFromStoredValue (const juce::String& id, double value)
{
    // A NaN or infinite value leaves the parameter as it was.
    if (! std::isfinite (value))
        return;

    // An unknown id gives no parameter and nothing happens; the clamped plain value is converted
    // to the 0..1 form the host receives.
    if (auto* parameter = parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (legalParameterValue (*parameter, value)));
}

//==============================================================================
void PresetLibrary::applyFactoryPreset (int index)
{
    // The unsigned cast turns -1 into a huge value, so one comparison rejects both negative and
    // too-large indices.
    if ((unsigned) index >= (unsigned) numFactoryPresets)
    {
        clearPresetSelection();
        return;
    }

    const auto& preset = getFactoryPresets()[(size_t) index];

    const auto set = [this] (const char* id, float value) { setParameterPlainValue (id, value); };
    const auto setInt = [&set] (const char* id, int value) { set (id, (float) value); };
    const auto setFlag = [&set] (const char* id, bool isOn) { set (id, isOn ? 1.0f : 0.0f); };

    // Auto Stutter and Follow stay off while the rest changes underneath them.
    setFlag (ids::autoStutterEnabled, false);

    for (const auto& rowIds : followParameterIds)
        setFlag (rowIds[followColumn::enabled], false);

    setFlag (ids::power, preset.power);
    setInt (ids::rate, preset.rate);
    setInt (ids::refresh, preset.refresh);
    setFlag (ids::extendLoop, preset.extendLoop);
    setInt (ids::mode, preset.mode);
    setInt (ids::autoStutterFrom, preset.autoStutterFrom);
    setInt (ids::autoStutterTo, preset.autoStutterTo);

    // Both flags are cleared before at most one is set: a preset with both set gets triplet only,
    // so the two are never on together.
    setFlag (ids::autoStutterTriplet, false);
    setFlag (ids::autoStutterDotted, false);

    if (preset.autoStutterTriplet)
        setFlag (ids::autoStutterTriplet, true);
    else if (preset.autoStutterDotted)
        setFlag (ids::autoStutterDotted, true);

    setFlag (ids::autoStutterGridSync, preset.autoStutterGridSync);
    setInt (ids::autoStutterMovement, preset.autoStutterMovement);
    set (ids::freeTime, preset.freeTime);
    set (ids::gate, preset.gate);
    set (ids::gateMix, preset.gateMix);
    set (ids::smooth, preset.smooth);
    set (ids::smoothMix, preset.smoothMix);
    set (ids::filter, preset.filter);
    set (ids::filterMix, preset.filterMix);
    set (ids::width, preset.width);
    set (ids::widthMix, preset.widthMix);
    set (ids::mix, preset.mix);
    set (ids::input, preset.input);
    set (ids::output, preset.output);
    set (ids::sliceFadeIn, preset.sliceFadeIn);
    set (ids::sliceFadeOut, preset.sliceFadeOut);

    for (size_t i = 0; i < effectAmountIds.size(); ++i)
    {
        // Legacy effects are skipped, so their amount and mix keep their current values.
        if (isLegacyEffect ((int) i))
            continue;

        set (effectAmountIds[i], preset.effectAmounts[i]);
        set (effectMixIds[i], preset.effectMixes[i]);
    }

    // The detail table supplies each parameter id; the preset gives the value at the same
    // position.
    for (size_t i = 0; i < effectDetailDefaults.size(); ++i)
        set (effectDetailDefaults[i].id, preset.effectDetails[i]);

    for (size_t k = 0; k < followParameterIds.size(); ++k)
    {
        const auto& rowIds = followParameterIds[k];
        const auto& slot = preset.follow[k];

        // Each row's enabled flag is written after its source, range and motion.
        setInt (rowIds[followColumn::source], slot.source);
        set (rowIds[followColumn::from], slot.from);
        set (rowIds[followColumn::to], slot.to);
        setInt (rowIds[followColumn::motion], slot.motion);
        setFlag (rowIds[followColumn::enabled], slot.enabled);
    }

    // Auto Stutter is switched back on only here, after every value it reads has been written.
    setFlag (ids::freeze, preset.freeze);
    setFlag (ids::reverse, preset.reverse);
    setFlag (ids::autoStutterEnabled, preset.autoStutterEnabled);

    // The factory index is stored and the user selection cleared, so at most one kind of preset is
    // selected.
    parameters.state.setProperty (selectedPresetProperty, index, nullptr);
    parameters.state.setProperty (selectedUserPresetProperty, "", nullptr);
}

juce::StringArray PresetLibrary::getFactoryPresetNames()
{
    juce::StringArray names;

    for (const auto& preset : getFactoryPresets())
        names.add (preset.name);

    return names;
}

int PresetLibrary::getSelectedFactoryPreset() const
{
    // Read through storedFactoryPresetIndex, so a missing or out-of-range value reads as -1.
    return storedFactoryPresetIndex (parameters.state);
}

juce::String PresetLibrary::getSelectedUserPreset() const
{
    return parameters.state.getProperty (selectedUserPresetProperty).toString();
}

void PresetLibrary::clearPresetSelection()
{
    parameters.state.setProperty (selectedPresetProperty, -1, nullptr);
    parameters.state.setProperty (selectedUserPresetProperty, "", nullptr);
}

void PresetLibrary::selectUserPreset (const juce::String& userId)
{
    // The factory index is cleared first, keeping the two selection properties exclusive.
    parameters.state.setProperty (selectedPresetProperty, -1, nullptr);
    parameters.state.setProperty (selectedUserPresetProperty, userId, nullptr);
}

int storedFactoryPresetIndex (const juce::ValueTree& state)
{
    // Same name as selectedPresetProperty, spelled out because this function takes any state tree.
    const auto& stored = state.getProperty ("selectedPreset");

    if (stored.isVoid())
        return -1;

    const auto value = static_cast<double> (stored);

    // The negated test also rejects NaN, since every comparison with NaN is false; 3.7 passes and
    // truncates to 3.
    if (! (value >= 0.0 && value < (double) numFactoryPresets))
        return -1;

    return (int) value;
}

//==============================================================================
juce::String PresetLibrary::makeFactoryPresetId (int index)
{
    // No padding: index 7 gives "F7".
    return "F" + juce::String (index);
}

bool PresetLibrary::isFactoryPresetId (const juce::String& id)
{
    // "F007" passes too; favouriteIdFromStoredPiece rewrites it as "F7".
    return id.startsWithChar ('F') && id.length() > 1 && id.substring (1).containsOnly ("0123456789");
}

int PresetLibrary::factoryPresetIndexFromId (const juce::String& id)
{
    return isFactoryPresetId (id) ? parseDigits (id.substring (1)) : -1;
}

juce::String PresetLibrary::userIdFromPresetId (const juce::String& id)
{
    // "U" alone and any text not starting with "U" both give an empty id.
    return id.startsWithChar ('U') ? id.substring (1) : juce::String();
}

void PresetLibrary::Favourites::add (const juce::String& id)
{
    // insert reports false for an id already present, so a duplicate keeps its first position
    // only.
    if (lookup.insert (id).second)
        ids.add (id);
}

bool PresetLibrary::Favourites::isFactoryPresetFavourite (int index) const
{
    // Clean never counts as a favourite, even when the stored text names it.
    return index != cleanFactoryPresetIndex && contains (makeFactoryPresetId (index));
}

bool PresetLibrary::Favourites::isUserPresetFavourite (const juce::String& userId) const
{
    // An empty user id would ask for "U", which favouriteIdFromStoredPiece never keeps, so it
    // answers false at once.
    return userId.isNotEmpty() && contains ("U" + userId);
}

juce::String PresetLibrary::favouriteIdFromStoredPiece (const juce::String& piece)
{
    const auto id = piece.trim();

    // Kept in canonical form, so stars, removal and duplicates agree however
    // the text was written.
    if (isFactoryPresetId (id))
    {
        // " F007 " trims to "F007" and comes back as "F7"; "F99999999999" saturates, fails
        // canBeFavourite and is dropped.
        const auto index = factoryPresetIndexFromId (id);
        return canBeFavourite (index) ? makeFactoryPresetId (index) : juce::String();
    }

    // Any user id, not only the ones saving makes: the listing also shows
    // files named by hand, and their stars must stay.
    if (id.startsWithChar ('U') && id.length() > 1)
        return id;

    // Empty pieces, a bare "U" and any other text are dropped.
    return {};
}

PresetLibrary::Favourites PresetLibrary::getFavourites() const
{
    Favourites favourites;
    const auto& state = parameters.state;

    // The "|" form wins whenever the property exists, even empty: then there are no favourites and
    // the comma list is ignored.
    if (state.hasProperty (favouritePresetOrderProperty))
    {
        juce::StringArray pieces;
        // Consecutive "|" give empty pieces, which are dropped below.
        pieces.addTokens (state.getProperty (favouritePresetOrderProperty).toString(), "|", "");

        for (const auto& piece : pieces)
        {
            const auto id = favouriteIdFromStoredPiece (piece);

            if (id.isNotEmpty())
                favourites.add (id);
        }

        return favourites;
    }

    // Otherwise the comma list of factory indices is read and turned into "F" ids in the same
    // order.
    juce::StringArray pieces;
    pieces.addTokens (state.getProperty (favouritePresetsProperty).toString(), ",", "");

    for (const auto& piece : pieces)
    {
        const auto digits = piece.trim();

        // Pieces such as "-3" or "3a" are skipped.
        if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
            continue;

        const auto index = parseDigits (digits);

        if (canBeFavourite (index))
            favourites.add (makeFactoryPresetId (index));
    }

    return favourites;
}

juce::StringArray PresetLibrary::getFavouritePresetIds() const
{
    // Each call parses the whole stored text again.
    return getFavourites().getIds();
}

bool PresetLibrary::isFactoryPresetFavourite (int index) const
{
    return getFavourites().isFactoryPresetFavourite (index);
}

void PresetLibrary::setFactoryPresetFavourite (int index, bool favourite)
{
    // Indices that cannot be favourites, Clean included, are ignored without writing anything.
    if (canBeFavourite (index))
        setPresetFavourite (makeFactoryPresetId (index), favourite);
}

bool PresetLibrary::isUserPresetFavourite (const juce::String& userId) const
{
    return getFavourites().isUserPresetFavourite (userId);
}

void PresetLibrary::setUserPresetFavourite (const juce::String& userId, bool favourite)
{
    if (userId.isNotEmpty())
        setPresetFavourite ("U" + userId, favourite);
}

void PresetLibrary::setPresetFavourite (const juce::String& id, bool favourite)
{
    // The ids are stored joined with "|" and read back trimmed: a My preset
    // file named by hand ("a|b.xml") would come back as another id, "Ua".
    if (favourite && (id.containsChar ('|') || favouriteIdFromStoredPiece (id) != id))
        return;

    // The list is read in canonical form, so indexOf matches ids that were stored in another
    // spelling.
    auto favourites = getFavouritePresetIds();
    const auto position = favourites.indexOf (id);

    if (favourite && position < 0)
        favourites.add (id);
    else if (! favourite && position >= 0)
        favourites.remove (position);

    setFavouritePresetOrder (favourites);
}

void PresetLibrary::setFavouritePresetOrder (const juce::StringArray& ids)
{
    // Both forms stay in step: ["F3", "Uab", "F10"] writes "F3|Uab|F10" here and "3,10" below.
    parameters.state.setProperty (favouritePresetOrderProperty, ids.joinIntoString ("|"), nullptr);

    juce::Array<int> indices;

    for (const auto& id : ids)
        if (isFactoryPresetId (id))
            indices.add (factoryPresetIndexFromId (id));

    writeLegacyFavourites (indices);
}

void PresetLibrary::writeLegacyFavourites (const juce::Array<int>& indices)
{
    juce::StringArray texts;

    for (const auto index : indices)
        texts.add (juce::String (index));

    // No factory favourites give an empty property, not a missing one.
    parameters.state.setProperty (favouritePresetsProperty, texts.joinIntoString (","), nullptr);
}

//==============================================================================
juce::File PresetLibrary::getUserPresetFile (const juce::String& userId) const
{
    // userPresetFileIn decides the file name and gives an empty File for an id that could leave
    // the folder.
    return userPresetFileIn (presetFolder, userId);
}

std::vector<UserPresetInfo> PresetLibrary::getUserPresets()
{
    return userPresetListing.list (presetFolder);
}

juce::uint64 PresetLibrary::getUserPresetsVersion()
{
    // Listing first makes the version reflect the folder as it is now.
    userPresetListing.list (presetFolder);
    return userPresetListing.getVersion();
}

juce::Result PresetLibrary::saveUserPreset (const juce::String& name, juce::String& newId)
{
    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return juce::Result::fail ("Preset name cannot be empty.");

    // An empty folder path fails here; an existing folder passes createDirectory.
    if (presetFolder.getFullPathName().isEmpty() || presetFolder.createDirectory().failed())
        return juce::Result::fail ("The My Presets folder could not be created.");

    // The id becomes the file name, so newId always names the file just written.
    const auto id = juce::Uuid().toString().toLowerCase();

    juce::ValueTree preset (userPresetRootTag);
    preset.setProperty ("name", trimmed.substring (0, maximumNameLength), nullptr);
    preset.setProperty ("createdAt", juce::Time::currentTimeMillis(), nullptr);

    auto state = parameters.copyState();
    // A copy is trimmed and given the same triplet-over-dotted rule as factory presets; the live
    // state is untouched.
    removeUnusedParams (state);
    resolveTimingModeConflict (state, AutoStutterTimingMode::triplet);

    // Only children holding both id and value are saved; the root's properties, selection and
    // favourites among them, stay out of the file.
    for (const auto& child : state)
        if (child.hasProperty ("id") && child.hasProperty ("value"))
            preset.appendChild (child.createCopy(), nullptr);

    const auto xml = preset.createXml();

    // On failure newId and the selection are left as they were.
    if (xml == nullptr || ! writeUserPresetFile (*xml, getUserPresetFile (id)))
        return juce::Result::fail ("The preset file could not be saved.");

    newId = id;
    selectUserPreset (id);
    return juce::Result::ok();
}

juce::Result PresetLibrary::loadUserPreset (const juce::String& userId)
{
    const auto file = getUserPresetFile (userId);
    std::unique_ptr<juce::XmlElement> xml;

    // Parsed from text, so an entity in the file can never pull in another file.
    if (file.existsAsFile())
        xml = juce::XmlDocument (file.loadFileAsString()).getDocumentElement();

    // The root tag is compared without regard to case.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (userPresetRootTag))
        return juce::Result::fail ("The user preset could not be opened.");

    auto preset = juce::ValueTree::fromXml (*xml);
    removeUnusedParams (preset);

    // What migration appends below is not the file's own: it cannot make an
    // otherwise empty preset compatible.
    const auto numOwnChildren = preset.getNumChildren();

    // Migration may append children for parameters the file predates.
    ensureFollowParams (preset);
    ensureAutoStutterMovementParam (preset);
    resolveTimingModeConflict (preset, AutoStutterTimingMode::triplet);

    // These defaults are written straight to the parameters, before the compatibility count below.
    if (! hasChildWithId (preset, ids::autoStutterGridSync))
        setParameterPlainValue (ids::autoStutterGridSync, 1.0f);

    if (! hasChildWithId (preset, ids::extendLoop))
        setParameterPlainValue (ids::extendLoop, 0.0f);

    if (! hasChildWithId (preset, ids::autoStutterEnabled))
    {
        setParameterPlainValue (ids::autoStutterEnabled, 0.0f);
        setParameterPlainValue (ids::autoStutterFrom, 1.0f);
        setParameterPlainValue (ids::autoStutterTo, 3.0f);
        setParameterPlainValue (ids::autoStutterTriplet, 0.0f);
        setParameterPlainValue (ids::autoStutterDotted, 0.0f);
    }

    // A child applies when its id names a parameter and its value is finite.
    const auto isApplicable = [this] (const juce::ValueTree& child)
    {
        return parameters.getParameter (child.getProperty ("id").toString()) != nullptr
            && std::isfinite (storedValue (child));
    };

    auto numCompatible = 0;

    // Only the file's own children are counted, so appended ones cannot make an empty file pass.
    for (int i = 0; i < numOwnChildren; ++i)
        if (isApplicable (preset.getChild (i)))
            ++numCompatible;

    if (numCompatible == 0)
        return juce::Result::fail ("The user preset contains no compatible parameters.");

    // Every applicable child is applied, migrated ones included, in the tree's order.
    for (const auto& child : preset)
        if (isApplicable (child))
            setParameterFromStoredValue (child.getProperty ("id").toString(), storedValue (child));

    selectUserPreset (userId);
    return juce::Result::ok();
}

juce::Result PresetLibrary::deleteUserPreset (const juce::String& userId)
{
    const auto file = getUserPresetFile (userId);

    // A file already gone (removed by hand or by another instance) is what
    // the user asked for; one that stays, a folder in its place, or a folder
    // that cannot be looked in (the file may still be there) fails.
    if (file == juce::File() || ! (isSurelyAbsent (file) || (file.existsAsFile() && file.deleteFile())))
        return juce::Result::fail ("The user preset could not be deleted.");

    // The favourite is dropped; the selection is cleared only when it was this preset.
    setUserPresetFavourite (userId, false);

    if (getSelectedUserPreset() == userId)
        clearPresetSelection();

    return juce::Result::ok();
}

} // namespace ruvello
