/*
 * Turns each .sprite file of a folder into a Sprite object that covers its whole texture. A file
 * passes through reading, parsing, texture lookup, creation and initialisation, and the first step
 * that fails leaves a message in error, which is printed at the end of the loop body. The texture
 * is looked up among the target's objects, so textures have to be added there before this runs. A
 * finished sprite goes to the writer, to the preload list if there is one, and back into the same
 * objects under its own key.
 */
#include "Tools/ContentBuilder/ContentSprites.h"

#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Sprites/Sprite.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ContentFiles.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"
#include "Tools/ContentBuilder/SpriteText.h"

#include <cstdio>

// Stops at the first bad file. Sprites made from earlier files stay in the target, so a false
// result leaves it partly filled.
bool AddContentSprites(const std::string& contentFolder, ObjectTreeTarget& target)
{
    const std::string folder = contentFolder + "/Sprites";
    for (const std::string& name : ContentFileNames(folder, ".sprite"))
    {
        const std::string path = folder + "/" + name;
        std::string text;
        // Settings and error are fresh for each file, so no value carries over from the sprite
        // before.
        SpriteTextSettings settings;
        std::string error;
        if (!ReadContentFile(path, text))
            error = path + ": cannot be read";
        else if (ReadSpriteText(text, path, settings, error))
        {
            // The type check comes before the static_cast below, which would otherwise accept an
            // object of another class under that key.
            Object* found = target.objects.Find("Textures/" + settings.texture);
            if (found == nullptr || !found->Is<Texture2D>())
                error = path + ":" + std::to_string(settings.textureLine) + ": no texture '" + settings.texture + "' in Content/Textures";
            else
            {
                Texture2D& texture = static_cast<Texture2D&>(*found);
                Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
                // Listed in made before Initialize is tried, so a sprite that fails to initialise
                // is listed there too.
                target.made.push_back(sprite);
                const SpriteRect rect{0, 0, float(texture.GetDataWidth()), float(texture.GetDataHeight())};
                // Takes off the 7 characters of ".sprite": "hero.sprite" becomes "hero", known
                // later as "Sprites/hero".
                const std::string stem = name.substr(0, name.size() - 7);
                if (!sprite->Initialize(&texture, rect, Vector2f(settings.pivot[0], settings.pivot[1]), settings.pixelsPerUnit, 0,
                                        Vector4f(settings.border[0], settings.border[1], settings.border[2], settings.border[3]),
                                        kSpriteMeshTypeFullRect))
                    error = path + ":" + std::to_string(settings.textureLine) + ": the sprite could not be made from '" + settings.texture + "'";
                else
                {
                    // The name is set before the sprite is handed to the writer.
                    sprite->SetObjectName(stem.c_str());
                    target.writer.Add(target.file, *sprite);
                    if (target.preload != nullptr)
                        target.preload->m_Assets.push_back(PPtr<Object>(sprite));
                    target.objects.Add("Sprites/" + stem, *sprite);
                }
            }
        }
        if (!error.empty())
        {
            fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    return true;
}
