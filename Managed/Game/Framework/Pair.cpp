// Bodies of Game.Pair`2, written once for every instance.
#include "Game.gen.h"

// Keeps two values of independent types, which the constructor stores through the setters and the
// getters read back unchanged. One set of template bodies serves each combination of types, so a
// change here reaches them all.
template <typename TFirst, typename TSecond>
void Game_Pair_2_ctor(Game_Pair_2<TFirst, TSecond>* receiver, TFirst first, TSecond second, const VmMethodRecord* method)
{
    // The constructor hands its own method record on to the setters, which ignore it.
    Game_Pair_2_set_first<TFirst, TSecond>(receiver, first, method);
    Game_Pair_2_set_second<TFirst, TSecond>(receiver, second, method);
}

template <typename TFirst, typename TSecond>
TFirst Game_Pair_2_get_first(Game_Pair_2<TFirst, TSecond>* receiver, const VmMethodRecord*)
{
    return receiver->m_First;
}

template <typename TFirst, typename TSecond>
void Game_Pair_2_set_first(Game_Pair_2<TFirst, TSecond>* receiver, TFirst value, const VmMethodRecord*)
{
    receiver->m_First = value;
}

template <typename TFirst, typename TSecond>
TSecond Game_Pair_2_get_second(Game_Pair_2<TFirst, TSecond>* receiver, const VmMethodRecord*)
{
    return receiver->m_Second;
}

template <typename TFirst, typename TSecond>
void Game_Pair_2_set_second(Game_Pair_2<TFirst, TSecond>* receiver, TSecond value, const VmMethodRecord*)
{
    receiver->m_Second = value;
}

// Stays below the bodies, since instantiating a template needs its definition.
CORVAN_ENTRY_POINTS_Game_Pair_2
