// The tables the host reads the vocabulary from, constant data built from the
// vocabulary table (registry.cpp) and never freed.
//
// Jump table: element n is the routine of entry n, then one null element.
// Info array: one record of 5 + 2p 16-bit words per entry, back to back:
//   menu id, menu id, n, flags, p, p type codes, p title identifiers.
#pragma once

#include "ace/registry.h"

// The address of word 2 of entry `number`'s record. The number must be a
// registered one; null otherwise.
const uint16_t* FindInfoRecord(AceKind kind, int32_t number);
