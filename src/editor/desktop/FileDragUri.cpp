/*
 * Builds a file URI from a file's full path: unreserved bytes and '/' are copied as they are, and
 * every other byte of the UTF-8 form becomes '%' and two uppercase hex digits.
 */
#include "editor/desktop/FileDragUri.h"

namespace ruvello::editor
{

juce::String fileUriForDrag (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto* utf8 = path.toRawUTF8();
    const auto numBytes = path.getNumBytesAsUTF8();
    static constexpr const char* hexDigits = "0123456789ABCDEF";

    juce::String uri ("file://");
    // Room for the worst case, every byte taking three characters, plus the scheme.
    uri.preallocateBytes (numBytes * 3 + 8);

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto byte = static_cast<unsigned char> (utf8[i]);
        const auto isUnreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
                               || (byte >= '0' && byte <= '9')
                               || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';

        if (isUnreserved)
        {
            uri += static_cast<char> (byte);
        }
        else
        {
            uri += '%';
            // A space (0x20) gives high nibble 2 and low nibble 0, so "%20"; a two-byte UTF-8
            // character gives two such triples.
            uri += hexDigits[byte >> 4];
            uri += hexDigits[byte & 0x0f];
        }
    }

    return uri;
}

} // namespace ruvello::editor
