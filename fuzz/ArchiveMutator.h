#pragma once

// Mutations of ".xlsx" and ".ods" inputs that keep them zip archives. Mutated bytes of a whole
// archive almost never survive libzip's checks (a checksum, a size, a directory entry), so the
// readers behind the archive layer would never see them: here the archive is taken apart, one of
// its members (mostly an XML part: sheet, shared strings, workbook, relationships, manifest) is
// mutated, and a valid archive is built around it again. Now and then a member is renamed,
// dropped or takes another member's bytes, and the whole archive's bytes are mutated, so that the
// archive layer and the way the readers find their parts get fuzzed as well. Inputs stay real
// files: a seed is a fixture as it is, and a crash input opens in the program.

#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* AData, std::size_t ASize, std::size_t AMaxSize);

namespace ArchiveMutator
{
struct TMember
{
    std::string Name;
    std::string Bytes;
};
using TMembers = std::vector<TMember>;

// No member of a seed or of what the mutator builds comes near this; an input that claims more is
// left to the mutations of raw bytes.
constexpr zip_uint64_t CMaxMemberSize = 1 << 20;

// The archive on the source (which it then owns); nothing, and the source freed, when libzip
// cannot open it.
inline zip_t* OpenOn(zip_source_t* ASource, int AFlags)
{
    if (!ASource)
        return nullptr;
    zip_error_t Error;
    zip_error_init(&Error);
    zip_t* Archive = zip_open_from_source(ASource, AFlags, &Error);
    zip_error_fini(&Error);
    if (!Archive)
        zip_source_free(ASource);
    return Archive;
}

// The members in archive order, or nothing when libzip cannot read every one of them.
inline std::optional<TMembers> Unpack(std::string_view ABytes)
{
    zip_t* Archive = OpenOn(zip_source_buffer_create(ABytes.data(), ABytes.size(), 0, nullptr), ZIP_RDONLY);
    if (!Archive)
        return std::nullopt;
    const std::unique_ptr<zip_t, void (*)(zip_t*)> Owner(Archive, zip_discard);
    TMembers Members;
    const zip_int64_t Count = zip_get_num_entries(Archive, 0);
    for (zip_int64_t I = 0; I < Count; ++I)
    {
        zip_stat_t Stat;
        if (zip_stat_index(Archive, zip_uint64_t(I), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE) ||
            !(Stat.valid & ZIP_STAT_NAME) || Stat.size > CMaxMemberSize)
            return std::nullopt;
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> File(zip_fopen_index(Archive, zip_uint64_t(I), 0),
                                                                     zip_fclose);
        if (!File)
            return std::nullopt;
        TMember Member{Stat.name, std::string(Stat.size, '\0')};
        if (zip_fread(File.get(), Member.Bytes.data(), Stat.size) != zip_int64_t(Stat.size))
            return std::nullopt;
        Members.push_back(std::move(Member));
    }
    return Members;
}

// A valid archive of the members, stored; nothing when libzip refuses (a name taken twice is
// written once). Deflating would cost more than the reader takes for the whole workbook (zlib
// clears a quarter megabyte for each member); the seeds' deflated members and the mutations of
// raw bytes keep the reader's inflating in the fuzzing.
inline std::optional<std::string> Pack(const TMembers& AMembers)
{
    zip_source_t* Buffer = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    zip_t* Archive = OpenOn(Buffer, ZIP_TRUNCATE);
    if (!Archive)
        return std::nullopt;
    // The buffer outlives the archive, which writes into it on closing.
    zip_source_keep(Buffer);
    const std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> BufferOwner(Buffer, zip_source_free);
    for (const TMember& Member : AMembers)
    {
        zip_source_t* Source = zip_source_buffer(Archive, Member.Bytes.data(), Member.Bytes.size(), 0);
        const zip_int64_t Index = Source ? zip_file_add(Archive, Member.Name.c_str(), Source, ZIP_FL_ENC_UTF_8) : -1;
        if (Index < 0)
        {
            if (Source)
                zip_source_free(Source);
            continue;
        }
        // Fixed times: the same members give the same bytes, so the corpus keeps no copies.
        zip_file_set_mtime(Archive, zip_uint64_t(Index), 0, 0);
        zip_set_file_compression(Archive, zip_uint64_t(Index), ZIP_CM_STORE, 0);
    }
    if (zip_close(Archive) != 0)
    {
        zip_discard(Archive);
        return std::nullopt;
    }
    std::string Result;
    zip_stat_t Stat;
    if (zip_source_stat(Buffer, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE) || zip_source_open(Buffer) != 0)
        return std::nullopt;
    Result.resize(Stat.size);
    const zip_int64_t Read = zip_source_read(Buffer, Result.data(), Stat.size);
    zip_source_close(Buffer);
    if (Read != zip_int64_t(Stat.size))
        return std::nullopt;
    return Result;
}

// Writes the members as an archive into the fuzzer's buffer; 0 when it does not fit.
inline std::size_t Emit(const TMembers& AMembers, std::uint8_t* AData, std::size_t AMaxSize)
{
    const std::optional<std::string> Packed = Pack(AMembers);
    if (!Packed || Packed->empty() || Packed->size() > AMaxSize)
        return 0;
    std::memcpy(AData, Packed->data(), Packed->size());
    return Packed->size();
}

// libFuzzer's own mutation of a string, within AMaxSize bytes.
inline void MutateText(std::string& AText, std::size_t AMaxSize)
{
    const std::size_t Size = AText.size();
    AText.resize(std::max(AMaxSize, Size));
    AText.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(AText.data()), Size, AText.size()));
}

// The XML parts are what the readers interpret; mostly they are mutated.
inline std::size_t PickMember(const TMembers& AMembers, std::minstd_rand& ARandom)
{
    std::vector<double> Weights;
    for (const TMember& Member : AMembers)
    {
        const std::string_view Name = Member.Name;
        const bool Xml = Name.ends_with(".xml") || Name.ends_with(".rels");
        Weights.push_back(Xml ? 8 : 1);
    }
    return std::discrete_distribution<std::size_t>(Weights.begin(), Weights.end())(ARandom);
}

inline std::size_t Mutate(std::uint8_t* AData, std::size_t ASize, std::size_t AMaxSize, unsigned ASeed)
{
    std::minstd_rand Random(ASeed);
    std::optional<TMembers> Members = Unpack(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    const unsigned Choice = Random() % 32;
    if (!Members || Members->empty() || Choice == 0)
        return LLVMFuzzerMutate(AData, ASize, AMaxSize);

    TMembers& Parts = *Members;
    const std::size_t Index = PickMember(Parts, Random);
    // Room for growth: what the archive may still take.
    const std::size_t Room = AMaxSize > ASize ? AMaxSize - ASize : 0;
    if (Choice == 1)
    {
        // Another name: a part the reader looks for under a name it does not expect, or a
        // relationship's target that now points to nothing.
        MutateText(Parts[Index].Name, Parts[Index].Name.size() + 16);
        Parts[Index].Name = Parts[Index].Name.substr(0, Parts[Index].Name.find('\0'));
        if (Parts[Index].Name.empty())
            Parts[Index].Name = "x";
    }
    else if (Choice == 2 && Parts.size() > 1)
        Parts.erase(Parts.begin() + static_cast<std::ptrdiff_t>(Index));
    else if (Choice == 3)
        Parts[Index].Bytes = Parts[Random() % Parts.size()].Bytes;
    else
        MutateText(Parts[Index].Bytes, Parts[Index].Bytes.size() + Room);
    const std::size_t Size = Emit(Parts, AData, AMaxSize);
    // Too large for the buffer as an archive (a longer name, another member's bytes): the raw
    // bytes then.
    return Size != 0 ? Size : LLVMFuzzerMutate(AData, ASize, AMaxSize);
}

// The members of the first archive, each one at random taken from the second where it has a
// member of that name, and the second's other members added now and then: a sheet of one input
// meets the relationships and strings of another.
inline std::size_t CrossOver(const std::uint8_t* AData1, std::size_t ASize1, const std::uint8_t* AData2,
                             std::size_t ASize2, std::uint8_t* AOut, std::size_t AMaxOutSize, unsigned ASeed)
{
    std::minstd_rand Random(ASeed);
    std::optional<TMembers> First = Unpack(std::string_view(reinterpret_cast<const char*>(AData1), ASize1));
    const std::optional<TMembers> Second = Unpack(std::string_view(reinterpret_cast<const char*>(AData2), ASize2));
    if (!First || !Second)
        return 0;
    for (const TMember& Other : *Second)
    {
        bool Found = false;
        for (TMember& Member : *First)
            if (Member.Name == Other.Name)
            {
                Found = true;
                if (Random() % 2 == 0)
                    Member.Bytes = Other.Bytes;
            }
        if (!Found && Random() % 4 == 0)
            First->push_back(Other);
    }
    return Emit(*First, AOut, AMaxOutSize);
}
} // namespace ArchiveMutator

// Including this header (in one target's only source) makes the target's inputs archives that
// the mutator takes apart and builds anew.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* AData, std::size_t ASize, std::size_t AMaxSize,
                                               unsigned ASeed)
{
    return ArchiveMutator::Mutate(AData, ASize, AMaxSize, ASeed);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* AData1, std::size_t ASize1,
                                                 const std::uint8_t* AData2, std::size_t ASize2, std::uint8_t* AOut,
                                                 std::size_t AMaxOutSize, unsigned ASeed)
{
    return ArchiveMutator::CrossOver(AData1, ASize1, AData2, ASize2, AOut, AMaxOutSize, ASeed);
}
