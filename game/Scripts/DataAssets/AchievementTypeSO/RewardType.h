/*
 * Lists the kinds of reward an achievement can pay: only cash.
 */
#pragma once
enum class RewardType { Cash = 0 };
