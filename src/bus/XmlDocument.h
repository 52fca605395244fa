#pragma once
// Builds the XML documents for the transmodulator cards: read requests and
// write documents of one or several sections, from the card's records.
#include <cstddef>
#include <string>

#include "bus/XmlSection.h"

// Documents sent to a card stay below this many characters.
inline constexpr size_t kXmlDocumentLimit = 10000;

// Appends one section to document (a new document with the prolog and the
// root tag when it is empty) and, with close, the closing root tag. write 0
// builds a read request ("read"), any other value a write document; only
// write == 1 puts the section's values in. index counts from 0. Each piece
// is appended only while the document is shorter than limit, so a document
// that reaches it lacks its last pieces: *complete then becomes false.
// Building a decoder in PID mode sets that output's service id to 0 in the
// store. Returns the new length.
int BuildXmlDocument(int unit, int slot, int write, int section, int index, std::string& document, bool close,
                     size_t limit = kXmlDocumentLimit, bool* complete = nullptr);
