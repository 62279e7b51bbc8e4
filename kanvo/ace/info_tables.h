// The tables the host reads the vocabulary from, built once from the
// registries when the library starts and never freed.
//
// Jump table: element n is the routine of entry n, then one null element.
// Info array: one record of 5 + 2p 16-bit words per entry, back to back:
//   menu id, menu id, n, flags, p, p type codes, p title identifiers.
#pragma once

#include "ace/registry.h"

struct InfoTables {
    const uint16_t* conditionInfos;
    const uint16_t* actionInfos;
    const uint16_t* expressionInfos;
    void* const* conditionJumps;
    void* const* actionJumps;
    void* const* expressionJumps;
};

// Builds the tables on the first call; later calls return the same ones.
const InfoTables& BuildInfoTables();

enum class AceKind { Condition, Action, Expression };

// The address of word 2 of entry `number`'s record. The number must be a
// registered one; null otherwise.
const uint16_t* FindInfoRecord(AceKind kind, int32_t number);
