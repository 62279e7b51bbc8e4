// The editor plug-in's menu resources (menus.rc): each of the three menus in
// three forms, by what the object's settings offer. Read by the resource
// compiler and by the code that loads them, so numbers only.
#pragma once

// Every entry: no object, or "Use multiple images" with the current image
// displayed ("Display editing image" clear).
#define KANVO_MENU_CONDITIONS_EVERY 100
#define KANVO_MENU_ACTIONS_EVERY 110
#define KANVO_MENU_EXPRESSIONS_EVERY 120
// "Use multiple images" with the editing image displayed.
#define KANVO_MENU_CONDITIONS_EDITING_SHOWN 101
#define KANVO_MENU_ACTIONS_EDITING_SHOWN 111
#define KANVO_MENU_EXPRESSIONS_EDITING_SHOWN 121
// One image: "Use multiple images" clear.
#define KANVO_MENU_CONDITIONS_ONE_IMAGE 102
#define KANVO_MENU_ACTIONS_ONE_IMAGE 112
#define KANVO_MENU_EXPRESSIONS_ONE_IMAGE 122
