#pragma once
// What Find/Filter (FindCommand) reaches of the hub, and no more: the search's own thread and
// the background work that deletes the rows a search removes. Made from the hub by Of; the hub
// outlives every command that holds one.
class AppCore;
class BackgroundWork;
class StoppableWork;

struct FindContext {
    StoppableWork& search;
    BackgroundWork& background;

    static FindContext Of(AppCore& core);
};
