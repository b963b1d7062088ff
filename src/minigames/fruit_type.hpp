/*
 * Defines the kind value that ties a treasure to its inventory slot, and declares the function
 * that supplies the names of the kinds.
 */
#pragma once

#include <cstdint>
#include <span>

namespace game {

// The kinds of treasure, numbered from 0 in this order; scene files name them. Only
// equality matters: a treasure belongs to the inventory slot of its kind.
enum class FruitType : std::int32_t {
    // No value is written out, so each number is simply the position in the list: Apple is 0,
    // Mango 1, Necklace 10. Inserting, removing or reordering entries shifts every later number,
    // which changes the meaning of any kind kept as a number.
    Apple, Mango, Watermelon, Strawberry, Orange, Pineapple, Banana, Papaya, Pomegranate, Coconut, Necklace,
    Feather, Bangles, Flute, Blowhorn, Garland, Bittergourd, Bottlegourd, Cabbage, Capsicum, Ginger, Jackfruit,
    Radish, Spinach, Sweetpotato, Turnip, Cherry, Chikoo, Guava, Litchi, Pear, Peach, Plum, Kiwi, Book, Eraser,
    Pen, Pencil, SchoolBag, Sharpener, Carrot, Cauliflower, Cucumber, Brinjal, Ladyfinger, Lemon, Mushroom,
    Potato, Pumpkin, Tomato, Pebble, Myna, Cowbell, Butterpot, Butterfly, Redmala, Multimala, Pinkmala, Pot02,
    Wheelspoke, Elephantdesgn, Gulel, Treasurebox, Ikh, Tree, Cocotress, Box, Whiteflower, Charpai, Longpot,
    Midpot, Stone, Bucket, yellowflower, Grinder, khadau, Bori, Bluebell, Tokri, Handfan, Earring, Cowpatch,
    Vegcart, Conch_Shank, Toaring, Red, Crown, Box2, Door, Lamp, Buckett, Doorhandle, Next, Madhu, Balram,
    Boatpaddle, Lotus, Cube3, Mangos, Mangotree, Jootbag, Rocks, Swingrope, Calf, Tokri2, Butterpot2, Pulley,
    // Names that differ by a letter, a digit or only by case are separate kinds: WhiteFlower here
    // is not the earlier Whiteflower, and Bucket, Buckett and Bucket3 are three values. Merging
    // such twins would make unequal kinds equal.
    Ring, kadai, WhiteFlower, Longpot1, Jot, Lota, Aarti, Glass, Squirrile, Frog, Bucket3, wallcraft1,
    Whitecow, Vegcart2, bench1, Wallart, Bridge, Ttokri2, Butterpothanging, Rock, Shovel, Radish1, Sun, Pinkuu,
    Starfish, Wallart2, Goldfence, Goldkadau, Chakra, Buttergrinder, Brush, Handi, Cownew, Rangoli, Bow,
    Straw1, Tray1, Woodenpeti1, Stool1, Flute2, Wallart4, Spear, Earring2, Ghungru, Gada, Crownindian, Jutgab,
    Diya, Perring, Jalebi, Silverkhau, Earring3, Well2, Straw2, Cart4, Stool4, Wall5, Straw3, Woodenpeti2,
    Tray2, Axe, Cow_Horn_Decor, Axe2, Stool5, Neckles2, Tray3, Lamp2, Wall7, Kadam, Earring6, Hammerr, Bell3,
    Wallhanging6, Flowerbunchyellow, Wallhanging7, Muli, Earring4, Carttwo, Wallart3, WallHanging2, Stool3,
    Sunflower, Swisbell, FlowersbunchD, TreeLog, WallArt6, Ring01, Seashell1, PomegrenateB, AnimalFeed,
    Mridanga, kartal, WoodenTray3, Flute3, Peacock_Feather, CowBell, Scale, Seashell2, Earring5, Flowers_02,
    Lamp3, Bananaa, Leaf, Sitafal, Bluebell2, Bundee, Chidiya, RoundBundee, Tokri4, Crown2, DoorArt, WallArt8,
    MorePankh, BasuriYellow, Moti
};

// The argument has no name because its type alone selects the overload. The span does not own the
// names, so the table behind it must outlive its users.
std::span<const char* const> EnumNames(FruitType);

}  // namespace game
