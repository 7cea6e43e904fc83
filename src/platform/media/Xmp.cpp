/*
 * Builds an XMP packet around one description, escaped so that it cannot end or open an element.
 */
#include "platform/media/Xmp.h"

namespace vx {

namespace {

// Goes through the text once, character by character, so the ampersand of an entity just written
// is not escaped again.
std::string escaped(std::string const& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

}

// The WebP reader in StickerProbe.cpp searches for the list item's opening tag letter for letter,
// so a change to it has to be made in both places.
std::string Xmp::description_packet(std::string const& description)
{
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">"
        + escaped(description)
        + "</rdf:li></rdf:Alt></dc:description></rdf:Description></rdf:RDF></x:xmpmeta>"
          "<?xpacket end=\"r\"?>";
}

}
