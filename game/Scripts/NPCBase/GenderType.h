/*
 * Selects which hit and thank-you sounds a pedestrian plays.
 */
#pragma once
enum class GenderType { Male = 0, Female = 1 };
