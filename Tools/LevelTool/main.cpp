// velmo-level-tool: prints the game's generated levels as text, through the game's own managed code.
#include "Managed/Game/Native/GeneratorParameterText.h"
#include "Managed/Game/Native/LevelHost.h"
#include "Managed/Game/Native/LevelText.h"
#include "Platform/Host/ScreenSizeText.h"
#include "Tools/LevelTool/BoardPlacement.h"
#include "Tools/LevelTool/PromptPlacement.h"
#include "Tools/LevelTool/SolvingScript.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Foundation/Math/RandomInternalCalls.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace
{
// Several numbers here repeat values kept in code: the range limit, the default screen and the
// frame gaps of solving_script::Timings. A change there has to be made here as well. The 21 frames
// after "Later", for example, are the release one frame after the press plus a promptWait of 20.
constexpr const char kUsage[] =
    "usage: velmo-level-tool [--parameters FILE] level N\n"
    "       velmo-level-tool [--parameters FILE] range FIRST LAST\n"
    "       velmo-level-tool [--parameters FILE] seed S\n"
    "       velmo-level-tool [--parameters FILE] digest FIRST LAST\n"
    "       velmo-level-tool [--parameters FILE] [--content DIR] [--screen WxH@S] touches FIRST LAST\n"
    "       velmo-level-tool file FILE\n"
    "\n"
    "Generates levels with the game's generator parameter set FILE (default: Content/Levels/default.parameters, one\n"
    "\"key = value\" line per field) and prints them. 'level' and 'range' search each level as the game does (the\n"
    "first seed of N x attemptsPerLevel ... that passes the map checks); 'seed' generates one seed directly; 'digest'\n"
    "prints one line, \"levels FIRST-LAST digest 0x<16 hex digits>\", over every level's seed and tiles. Level\n"
    "numbers are 0 to 2147483647; a range holds at most 100000 levels. Seeds are -2147483648 to 2147483647: the\n"
    "game works out a level's seeds in 32 bits, so once N x attemptsPerLevel + attempt passes 2147483647 (from\n"
    "level 42949672 on with the default set) they wrap around to negative numbers; 'seed' takes every seed printed.\n"
    "\n"
    "Each level is printed as text, levels separated by a blank line:\n"
    "  level <L> seed <S> attempt <A> set <id> size <W>x<H> tiles <N>   (level and attempt are \"-\" for a seed)\n"
    "  tile <id> <x> <y> <rotation> <dx>,<dy> ...                       one line per tile, x then y order; the\n"
    "                                                                   connection offsets as stored, unrotated\n"
    "  then a drawing, two text lines per grid row, the top row (largest y) first, even columns half a row higher:\n"
    "  each tile's id right-aligned in a cell of three characters, \".\" right-aligned for an empty cell, cells one\n"
    "  space apart; a map holding an id of four or more digits has every cell as wide as its longest id.\n"
    "\n"
    "'touches' prints a touch script for velmo-player --touches that solves levels FIRST ... LAST in one run: per\n"
    "level, in x then y order, each tile is tapped until it is back at its generated rotation, replayed through the\n"
    "game's puzzle board until the board is solved, at the tile's centre on screen as the first scene places the\n"
    "board (its camera, fit margins and holder, and the tile prefab, read from the content sources under DIR,\n"
    "default: Content). Points are view points of a screen of W x H points at scale S (default 375x667@2, the\n"
    "player's). Frames: the first press at frame 45, a press every 4 frames, each released on the next frame; 60\n"
    "frames after a level's last press a tap at the screen's centre continues, and the next level's first press\n"
    "comes 45 frames after that release. The win that makes the highest level won reach the prompts' start level\n"
    "(Settings/GeneralParameters.asset) opens the rating panel on a home never prompted, as a fresh one is: when the\n"
    "range holds that level, its continue tap comes 21 frames after a tap on the panel's \"Later\" (placed from\n"
    "Prefabs/RatingPanel.prefab and the start-up scene's window canvas). The panel opens at most once a calendar\n"
    "day: a run that crosses midnight meets it again and is not played through. A comment line heads each level.\n"
    "\n"
    "'file' reads a level text file (the level editor's saved levels; the form is in docs/level-editor.md) and\n"
    "prints it as a level is printed above, headed (the name with the form's escapes)\n"
    "  file <FILE> name <name> index <I> grid <hex|square> size <W>x<H> tiles <N> solved <yes|no>\n"
    "where solved is the game's solved test of the tiles as stored. A file that is no level fails naming its line.\n"
    "\n"
    "Exit status: 0 when everything was printed, 1 for bad arguments, a bad parameter file or a failed level.\n";

// Counts both ends, so LAST may be at most 99999 above FIRST.
constexpr int32_t kMaxRange = 100000;

// Returns the exit status, so a caller can report and leave in one statement. Writing to standard
// error keeps the message out of redirected levels.
int Fail(const std::string& message, bool usage = false)
{
    std::fprintf(stderr, "velmo-level-tool: %s\n", message.c_str());
    if (usage)
        std::fputs(kUsage, stderr);
    return 1;
}

// True only when the whole text is one decimal number that fits. from_chars accepts a minus sign
// but no plus and no leading space, reports a number out of range in `ec`, and stops at the first
// other character: "3x" stores 3, ends one short and is refused. Use `out` only after true.
bool ParseInt32(const char* text, int32_t& out)
{
    const size_t length = std::strlen(text);
    const auto [end, ec] = std::from_chars(text, text + length, out);
    return length > 0 && ec == std::errc() && end == text + length;
}

// A negative number is refused although it has already been written to `out`.
bool ParseCount(const char* text, int32_t& out)
{
    return ParseInt32(text, out) && out >= 0;
}

// The game's errors and warnings go to standard error, so standard output holds only the levels; its information
// lines (one per generated level) are left out.
void LogToStandardError(int32_t type, ManagedStringHeader* message, void*)
{
    constexpr int32_t kLogTypeLog = 3;
    if (type == kLogTypeLog)
        return;
    // A null message still gives a line, with nothing after the prefix.
    const std::string text = message == nullptr ? std::string() : corvan::vm::StringToUtf8(message);
    std::fprintf(stderr, "velmo-level-tool: %s\n", text.c_str());
}

// The native functions and the data directory are set before the runtime is initialized, so
// managed code that runs during start-up already finds them. main calls this once, after the input
// file has passed its checks, and pairs it with EmbedApiShutdown.
bool StartRuntime()
{
    RegisterRandomInternalCalls(&EmbedApiAddInternalCall);
    // The text names the managed method with its parameter types, which must match the native
    // function's three parameters; the third, the object, is ignored.
    EmbedApiAddInternalCall("VelmoEngine.DebugLogHandler::Internal_Log(VelmoEngine.LogType,System.String,VelmoEngine.Object)",
                            corvan::vm::InternalCallOf<&LogToStandardError>());
    EmbedApiSetDataDirectory(CORVAN_PROGRAM_DATA_DIR);
    return EmbedApiInitialize("velmo-level-tool");
}

// The command line after parsing. The default paths are relative, so they depend on the working
// directory. `first` and `last` hold the range; a single level or a seed is stored in both.
// `levelFile` is filled for 'file' alone.
struct Request
{
    std::string parametersPath = "Content/Levels/default.parameters";
    std::string contentFolder = "Content";
    solving_script::Screen screen;
    // Needed because the defaults are usable values themselves, so the fields cannot show whether
    // an option was given.
    bool contentOrScreenGiven = false;
    std::string mode;
    int32_t first = 0, last = 0;
    std::string levelFile;
};

// Empty when the arguments are good; the message otherwise.
std::string ReadArguments(int argc, char** argv, Request& request)
{
    int i = 1;
    // An option always takes the next argument as its value, hence the step of two. The first
    // argument without two dashes ends the loop and is the command, so options placed after it are
    // read as its arguments. A repeated option overrides the earlier one.
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2)
    {
        const std::string option = argv[i];
        if (option != "--parameters" && option != "--content" && option != "--screen")
            return "unknown option '" + option + "'";
        // Checked before argv[i + 1] is used, so an option at the very end is reported by what it
        // lacks.
        if (i + 1 >= argc)
            return option + (option == "--screen" ? " needs WxH@S" : option == "--content" ? " needs a folder" : " needs a file");
        const char* value = argv[i + 1];
        if (option == "--parameters")
            request.parametersPath = value;
        else if (option == "--content")
            request.contentFolder = value, request.contentOrScreenGiven = true;
        else if (!ParseScreenSizeText(value, request.screen.widthPoints, request.screen.heightPoints, request.screen.scale))
            return "--screen needs WxH@S (points from 1 to 16384 and a scale from 1 to 4), not '" + std::string(value) + "'";
        else
            request.contentOrScreenGiven = true;
    }
    if (i >= argc)
        return "no command given";
    // From here on argc - i is the number of arguments after the command.
    request.mode = argv[i++];
    if (request.mode == "file")
    {
        if (argc - i != 1)
            return "'file' takes FILE";
        request.levelFile = argv[i];
        return {};
    }
    const bool pair = request.mode == "range" || request.mode == "digest" || request.mode == "touches";
    if (!pair && request.mode != "level" && request.mode != "seed")
        return "unknown command '" + request.mode + "'";
    // Refused rather than ignored, so nobody takes a printed level to depend on the screen.
    if (request.contentOrScreenGiven && request.mode != "touches")
        return "--content and --screen are for 'touches' only";
    const int wanted = pair ? 2 : 1;
    if (argc - i != wanted)
        return "'" + request.mode + "' takes " + (pair ? "FIRST and LAST" : request.mode == "seed" ? "S" : "N");
    // Seeds cover the whole signed range, so they are parsed by ParseInt32; level numbers go
    // through ParseCount, which turns negatives away.
    if (request.mode == "seed")
    {
        if (!ParseInt32(argv[i], request.first))
            return "'" + std::string(argv[i]) + "' is not a number from -2147483648 to 2147483647";
        request.last = request.first;
        return {};
    }
    if (!ParseCount(argv[i], request.first))
        return "'" + std::string(argv[i]) + "' is not a number from 0 to 2147483647";
    // A single level becomes a range of one, so Run can use the same loop for 'level' and 'range'.
    request.last = request.first;
    if (pair && !ParseCount(argv[i + 1], request.last))
        return "'" + std::string(argv[i + 1]) + "' is not a number from 0 to 2147483647";
    if (request.last < request.first)
        return "LAST is below FIRST";
    // The difference is one less than the number of levels: 0 to 99999 is a difference of 99999
    // and passes, 0 to 100000 is refused.
    if (int64_t(request.last) - request.first >= kMaxRange)
        return "a range holds at most " + std::to_string(kMaxRange) + " levels";
    return {};
}

// The taps that turn each tile of the level back to its generated rotation, in x then y order, until the game's
// puzzle board says the level is solved.
int SolvingTaps(Game_LevelGenerator* generator, int32_t level, const Request& request, const board_placement::BoardContent& content,
                solving_script::LevelTaps& out)
{
    const game_host::GeneratedLevel generated = game_host::GenerateLevel(generator, level);
    if (generated.map == nullptr)
        return Fail("level " + std::to_string(level) + " was not generated");
    // `tiles`, `grid` and the placed centres share one index, so tile i is tapped at centre i.
    // Filling the first two in the same callback keeps them in step, and their order is the order
    // of the taps.
    std::vector<Game_Tile*> tiles;
    std::vector<board_placement::GridTile> grid;
    game_host::ForEachTile(generated.map, [&](Game_Tile* tile) {
        tiles.push_back(tile);
        grid.push_back({tile->m_Position.x, tile->m_Position.y});
    });
    // The board is placed in whole pixels, as on the player's surface; the points are brought back
    // to view points by dividing by the scale further down.
    const int width = request.screen.PixelWidth(), height = request.screen.PixelHeight();
    const board_placement::PlacedBoard placed = board_placement::PlaceBoard(content, grid, width, height);
    // The class is looked up by name in the game's assembly. A class that is not found and an
    // object that is not made both end as a null board and share one message.
    VmClassRecord* boardClass =
        EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "Game")), "Game", "PuzzleBoard");
    auto* board = boardClass != nullptr ? reinterpret_cast<Game_PuzzleBoard*>(EmbedApiNewObject(boardClass)) : nullptr;
    if (board == nullptr)
        return Fail("the game's puzzle board could not be made");
    // EmbedApiNewObject only allocates; the constructor has to be called separately before the
    // board can be asked anything.
    Game_PuzzleBoard_ctor(board, generated.map, nullptr);
    // A level may count as solved from the start; the loop then does nothing and the level is
    // written with 0 taps.
    bool solved = Game_PuzzleBoard_IsSolved(board, nullptr);
    out.level = level;
    // Ends at the first solved state, which can come before every tile is back at rotation 0.
    // Further taps would fall into the level-won sequence.
    for (size_t i = 0; i < tiles.size() && !solved; ++i)
    {
        const board_placement::WorldPoint pixel = board_placement::WorldToPixel(content, placed.centres[i], width, height);
        const solving_script::ViewPoint at{float(pixel.x / request.screen.scale), float(pixel.y / request.screen.scale)};
        // A turn is a sixth of a circle: six turns at most bring any tile round.
        for (int turns = 0; turns < 6 && !solved && tiles[i]->m_Rotation != 0; ++turns)
        {
            // The turn is made on the board itself, so the next test of m_Rotation sees its
            // result. The tap is recorded after it, including the one that solves the level, so
            // the script has one tap per turn.
            solved = Game_PuzzleBoard_RotateTile(board, tiles[i]->m_Id, nullptr);
            out.taps.push_back(at);
        }
    }
    // Without this check the script would wait for a win that does not come and send the following
    // taps to the wrong level.
    if (!solved)
        return Fail("level " + std::to_string(level) + " is not solved with its tiles at their generated rotations");
    return 0;
}

// The level file as the game reads it: its map through the game's own reader, printed as a generated level is,
// with the puzzle board's solved test of the tiles as stored.
int PrintLevelFile(const Request& request, const game_content::LevelTextValues& values)
{
    // Reads the file a second time: main has already parsed it into `values` to report errors by
    // line, while this gives the map that the board needs.
    Game_HexMap* map = Game_LevelFileSaver_ReadLevelMap(corvan::vm::NewStringFromUtf8(request.levelFile.c_str()), nullptr);
    if (map == nullptr)
        return Fail(request.levelFile + ": the game's reader refused it");
    VmClassRecord* boardClass =
        EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "Game")), "Game", "PuzzleBoard");
    auto* board = boardClass != nullptr ? reinterpret_cast<Game_PuzzleBoard*>(EmbedApiNewObject(boardClass)) : nullptr;
    if (board == nullptr)
        return Fail("the game's puzzle board could not be made");
    Game_PuzzleBoard_ctor(board, map, nullptr);
    // Asked before any turn is made, so the answer is about the rotations in the file.
    const bool solved = Game_PuzzleBoard_IsSolved(board, nullptr);
    // The level, seed, attempt and set values only feed the header line of this text, and that
    // line is cut off below and replaced by the file's own.
    const std::string text = game_host::LevelText(game_host::GeneratedLevel{-1, -1, -1, 0, map});
    const std::string name = game_content::level_text_detail::Escape(values.name);
    // The name, index, grid and size come from the parsed text, the tile count and the solved test
    // from the game's map. The name is escaped again, so a line break in it cannot split the
    // header.
    std::printf("file %s name %s index %d grid %s size %dx%d tiles %d solved %s\n%s", request.levelFile.c_str(), name.c_str(), values.index,
                values.isHex ? "hex" : "square", values.width, values.height, game_host::TileCount(map), solved ? "yes" : "no",
                text.substr(text.find('\n') + 1).c_str());
    return 0;
}

int Run(const Request& request, const game_content::GeneratorParameterValues& values)
{
    // One parameter object and one generator serve the whole run; the levels of a range are
    // generated one after another on it.
    Game_HexMapGeneratorParameters* parameters = game_host::NewParameters(values);
    Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(parameters, nullptr);
    if (request.mode == "seed")
    {
        // A seed skips the search over attempts, so the inner map generator is used directly and
        // gets its parameters here. One call makes one map, or null when the checks refuse it.
        Game_HexMapGenerator_SetParameters(generator->generator, parameters, nullptr);
        Game_HexMap* map = Game_HexMapGenerator_Generate(generator->generator, request.first, nullptr);
        if (map == nullptr)
            return Fail("seed " + std::to_string(request.first) + " gives no map: the map checks refuse it");
        // Level and attempt are -1 because a bare seed has neither; the header shows them as
        // dashes.
        std::fputs(game_host::LevelText(game_host::GeneratedLevel{-1, request.first, -1, values.id, map}).c_str(), stdout);
        return 0;
    }
    if (request.mode == "touches")
    {
        board_placement::BoardContent content;
        std::string error;
        // Both content reads come before the first level is generated, so a wrong folder fails at
        // once.
        if (!board_placement::ReadBoardContent(request.contentFolder, content, error))
            return Fail(error);
        prompt_placement::RatingPanelContent rating;
        if (!prompt_placement::ReadRatingPanelContent(request.contentFolder, rating, error))
            return Fail(error);
        // -1 when the range does not reach the prompt; as levels start at 0, no level in the loop
        // equals it.
        const int prompted = prompt_placement::PromptedLevel(rating, request.first, request.last);
        // The run is collected in full and written at the end, so a level that fails leaves
        // standard output empty instead of holding half a script.
        std::vector<solving_script::LevelTaps> levels;
        // The end is tested at the foot of the loop, here and in the loop below. With LAST at
        // 2147483647 a test of level <= last could never fail, and ++level would overflow.
        for (int32_t level = request.first;; ++level)
        {
            levels.emplace_back();
            if (int status = SolvingTaps(generator, level, request, content, levels.back()); status != 0)
                return status;
            // The rating panel over the board would take the continue tap: "Later" closes it first.
            if (level == prompted)
                levels.back().promptTaps.push_back(prompt_placement::LaterPoint(rating, request.screen));
            if (level == request.last)
                break;
        }
        // Default timings, so the first press is at frame 45 and the presses on tiles are 4 frames
        // apart.
        std::fputs(solving_script::WriteScript(levels, request.screen, solving_script::Timings()).c_str(), stdout);
        return 0;
    }
    uint64_t digest = game_host::kDigestStart;
    // Unlike 'touches', this prints as it goes: when a level fails, the ones before it are already
    // on standard output and the status is 1.
    for (int32_t level = request.first;; ++level)
    {
        const game_host::GeneratedLevel generated = game_host::GenerateLevel(generator, level);
        if (generated.map == nullptr)
            return Fail("level " + std::to_string(level) + " was not generated");
        // A digest run prints nothing per level. Otherwise the blank line is put before every
        // level but the first, so none follows the last.
        if (request.mode == "digest")
            digest = game_host::AddLevelToDigest(digest, generated);
        else
            std::printf("%s%s", level == request.first ? "" : "\n", game_host::LevelText(generated).c_str());
        if (level == request.last)
            break;
    }
    // Reached only when the whole range was generated, so a digest never covers part of a range.
    // It is padded with zeros to 16 digits, so digests can be compared as text.
    if (request.mode == "digest")
        std::printf("levels %d-%d digest 0x%016" PRIx64 "\n", request.first, request.last, digest);
    return 0;
}
} // namespace

// Runs in the same order for both kinds of input: arguments, then the input file, then the
// runtime, then the printing. Bad input is thus refused without starting the runtime.
int main(int argc, char** argv)
{
    Request request;
    // Help counts only as the sole argument and goes to standard output with status 0. Together
    // with other arguments it is refused like any unknown option or command.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (std::string problem = ReadArguments(argc, argv, request); !problem.empty())
        return Fail(problem, true);
    if (request.mode == "file")
    {
        // Checked here first, so a bad file fails with its line before the runtime starts.
        std::error_code sizeError;
        // The form with an error code does not throw for a missing path; the size test is then
        // skipped and the failed open reports it. Testing the size first keeps a huge file from
        // being loaded, and a file of exactly the limit passes.
        const std::uintmax_t bytes = std::filesystem::file_size(request.levelFile, sizeError);
        if (!sizeError && bytes > game_content::kMaxLevelTextBytes)
            return Fail(request.levelFile + ": larger than " + std::to_string(game_content::kMaxLevelTextBytes) + " bytes, more than any level");
        std::ifstream level(request.levelFile, std::ios::binary);
        std::string levelText;
        if (level)
        {
            std::ostringstream all;
            all << level.rdbuf();
            levelText = all.str();
        }
        game_content::LevelTextValues levelValues;
        std::string levelError;
        // Copying through rdbuf leaves the state of `level` alone, so this still tells whether the
        // file was opened, and an empty file is not mistaken for an unreadable one.
        if (!level)
            return Fail("cannot read " + request.levelFile);
        // The parser's message is put behind the path, which gives the "file: line N: ..." form
        // that the tests expect.
        if (!game_content::ReadLevelText(levelText, levelValues, levelError))
            return Fail(request.levelFile + ": " + levelError);
        if (!StartRuntime())
            return Fail("the managed runtime did not start");
        int fileStatus = 1;
        try
        {
            fileStatus = PrintLevelFile(request, levelValues);
        }
        catch (const CorvanExceptionWrapper& wrapper)
        {
            // An exception from managed code becomes an ordinary failure with its class name and
            // message, so the shutdown below still runs.
            fileStatus = Fail(std::string(wrapper.exception->klass->name) + ": " + corvan::vm::ExceptionMessageUtf8(wrapper.exception));
        }
        // Buffered output is written before the runtime is shut down, so it does not depend on how
        // the shutdown goes.
        std::fflush(stdout);
        EmbedApiShutdown();
        return fileStatus;
    }
    // For every command but 'file' the parameter set is needed, even when --parameters is not
    // given; the default path must then be found from the working directory.
    std::ifstream in(request.parametersPath, std::ios::binary);
    if (!in)
        return Fail("cannot read " + request.parametersPath);
    std::ostringstream text;
    text << in.rdbuf();
    game_content::GeneratorParameterValues values;
    std::string error;
    // Refuses the whole set on the first problem, for example a key given twice, before `values`
    // is used for anything.
    if (!game_content::ReadGeneratorParameters(text.str(), values, error))
        return Fail(request.parametersPath + ": " + error);
    if (!StartRuntime())
        return Fail("the managed runtime did not start");
    int status = 1;
    try
    {
        // A managed exception can come in the middle of a range; what was printed until then stays
        // and the status becomes 1.
        status = Run(request, values);
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        status = Fail(std::string(wrapper.exception->klass->name) + ": " + corvan::vm::ExceptionMessageUtf8(wrapper.exception));
    }
    // Success and failure both pass through here, so a started runtime is shut down once in either
    // case.
    std::fflush(stdout);
    EmbedApiShutdown();
    return status;
}
