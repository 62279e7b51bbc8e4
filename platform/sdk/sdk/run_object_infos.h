// The info record the host hands to GetRunObjectInfos, and the entry-point
// signatures of a plug-in as the host calls them.
#pragma once

#include "sdk/calling.h"

#pragma pack(push, 1)
struct RunObjectInfos {
    void* conditionJumpTable;   // +0
    void* actionJumpTable;      // +4
    void* expressionJumpTable;  // +8
    uint16_t conditionCount;    // +12
    uint16_t actionCount;       // +14
    uint16_t expressionCount;   // +16
    uint16_t editDataSize;      // +18
    uint32_t optionFlags;       // +20
    uint8_t byte24;             // +24
    uint8_t byte25;             // +25  never written by the object
    uint16_t word26;            // +26
    uint32_t identifier;        // +28
    uint16_t word32;            // +32
    uint8_t reserved[30];       // the host's own
};
#pragma pack(pop)

static_assert(offsetof(RunObjectInfos, conditionJumpTable) == 0);
static_assert(offsetof(RunObjectInfos, actionJumpTable) == 4);
static_assert(offsetof(RunObjectInfos, expressionJumpTable) == 8);
static_assert(offsetof(RunObjectInfos, conditionCount) == 12);
static_assert(offsetof(RunObjectInfos, actionCount) == 14);
static_assert(offsetof(RunObjectInfos, expressionCount) == 16);
static_assert(offsetof(RunObjectInfos, editDataSize) == 18);
static_assert(offsetof(RunObjectInfos, optionFlags) == 20);
static_assert(offsetof(RunObjectInfos, byte24) == 24);
static_assert(offsetof(RunObjectInfos, byte25) == 25);
static_assert(offsetof(RunObjectInfos, word26) == 26);
static_assert(offsetof(RunObjectInfos, identifier) == 28);
static_assert(offsetof(RunObjectInfos, word32) == 32);

// Vocabulary routines as the host calls them through the jump tables.
using ConditionRoutine = int32_t(KANVO_STDCALL*)(void* runData, int32_t param1, int32_t param2);
using ActionRoutine = int32_t(KANVO_STDCALL*)(void* runData, int32_t param1, int32_t param2);
using ExpressionRoutine = int32_t(KANVO_STDCALL*)(void* runData, int32_t paramHandle);

// EnumElts callbacks: (address of a 16-bit bank handle, 0, host value 1, host value 2).
using EnumEltsRoutine = int32_t(KANVO_STDCALL*)(uint16_t* handle, int32_t zero, int32_t value1,
                                                int32_t value2);
