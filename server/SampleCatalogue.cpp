/*
 * Builds a fixed catalogue of stamps and draws their pictures on demand. A stamp's index ties
 * everything together: it selects the row of kSamples, the file name, the tariff, the image format
 * and what StampPainter paints. stamps() builds the records once and keeps them, while picture()
 * paints and encodes anew on each call. forEach() pairs the two and hands them to the caller's
 * insert function in index order.
 */
#include "server/SampleCatalogue.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "platform/image/JpegEncoder.h"
#include "platform/image/PngEncoder.h"
#include "server/DatabaseError.h"
#include "server/StampPainter.h"

namespace tarvena {

namespace {

// One row of the table below. The views refer to string literals, which live as long as the
// program, so nothing is copied until buildStamps() makes the records.
struct Sample {
    std::string_view nombre;
    std::string_view tema;
    std::string_view year;
    std::string_view descripcion;
};

// Names never contain a topic's word, so a topic search is answered by topic and not by name.
constexpr std::array kSamples = {
    Sample{"Catedral de Valdoria", "Arquitectura", "2019", "Fachada gótica de la catedral al atardecer."},
    Sample{"Puente de los Siete Arcos", "Arquitectura", "2016", "Puente de piedra sobre el río Tarvo."},
    Sample{"Faro de Punta Brava", "Arquitectura", "2021", "El faro más antiguo de la costa norte."},
    Sample{"Palacio de las Moreras", "Arquitectura", "2018", "Patio de columnas y jardín de moreras."},
    Sample{"Acueducto de Sarmel", "Arquitectura", "2015", "Arcos de granito que cruzan el valle."},
    Sample{"Torre del Reloj", "Arquitectura", "2022",
           "La torre que da la hora a la villa desde hace siglos."},
    Sample{"Lince de la sierra", "Fauna", "2019", "Un lince entre jaras y encinas."},
    Sample{"Águila imperial", "Fauna", "2017", "El águila en vuelo sobre la dehesa."},
    Sample{"Nutria del río", "Fauna", "2020", "Una nutria asoma entre las piedras del cauce."},
    Sample{"Oso pardo", "Fauna", "2023", "El oso busca arándanos en el hayedo."},
    Sample{"Cigüeña blanca", "Fauna", "2016", "El nido en lo alto del campanario."},
    Sample{"Lobo de montaña", "Fauna", "2024", "Un lobo bajo la luna de invierno."},
    Sample{"Almendro en flor", "Flora", "2019", "Las primeras flores de febrero."},
    Sample{"Encina centenaria", "Flora", "2015", "La encina que da sombra a la plaza."},
    Sample{"Lavanda del valle", "Flora", "2021", "Campos morados al final de la primavera."},
    Sample{"Orquídea silvestre", "Flora", "2018", "Una orquídea pequeña de los prados húmedos."},
    Sample{"Girasoles de verano", "Flora", "2022", "Los girasoles miran al sol de julio."},
    Sample{"Belén de la plaza mayor", "Navidad", "2019", "Figuras de barro bajo los soportales."},
    Sample{"Estrella de Oriente", "Navidad", "2020", "La estrella que guía a los pastores."},
    Sample{"Nochebuena en la aldea", "Navidad", "2017", "Luces en las ventanas y nieve en el camino."},
    Sample{"Reyes Magos", "Navidad", "2023", "La cabalgata llega a la villa."},
    Sample{"Árbol de luces", "Navidad", "2024", "Un abeto iluminado en la plaza."},
    Sample{"Villancico de invierno", "Navidad", "2016", "El coro canta a la puerta de la iglesia."},
    Sample{"Ciclismo de montaña", "Deportes", "2019", "Un ciclista baja por la ladera."},
    Sample{"Remo en la ría", "Deportes", "2018", "Traineras en la regata de agosto."},
    Sample{"Baloncesto en silla", "Deportes", "2021", "Un lanzamiento a canasta en la final."},
    Sample{"Esquí de fondo", "Deportes", "2015", "Huellas paralelas en la nieve."},
    Sample{"Salto de pértiga", "Deportes", "2022", "El atleta sobre el listón."},
    Sample{"Vela ligera", "Deportes", "2020", "Pequeños veleros en la bahía."},
    Sample{"Inés Calvar, científica", "Personajes", "2019", "Pionera en el estudio de las algas marinas."},
    Sample{"Julián Orbe, compositor", "Personajes", "2017", "Autor de la zarzuela de la villa."},
    Sample{"Rosa Ferreño, aviadora", "Personajes", "2020",
           "La primera mujer que cruzó el estrecho en avioneta."},
    Sample{"Tomás Lidueña, poeta", "Personajes", "2023", "Versos de la tierra y del mar."},
    Sample{"Tranvía de Valdoria", "Transporte", "2018", "El tranvía azul sube la cuesta del mercado."},
    Sample{"Locomotora de vapor", "Transporte", "2016", "La máquina del tren minero."},
    Sample{"Correo a caballo", "Transporte", "2015", "El jinete que llevaba las cartas por la sierra."},
    Sample{"Hidroavión del puerto", "Transporte", "2024", "Un hidroavión amarra en el muelle."},
    Sample{"Bodegón con granadas", "Pintura", "2021", "Frutas y un jarro sobre una mesa oscura."},
    Sample{"Retrato de una lechera", "Pintura", "2022", "Una joven con su cántaro a la luz de la ventana."},
    Sample{"Paisaje de Castilmar", "Pintura", "2019", "Colinas doradas bajo un cielo de tormenta."},
    Sample{"La siesta en el campo", "Pintura", "2017", "Segadores a la sombra de un almiar."},
    Sample{"Eclipse de luna", "Ciencia", "2020", "La luna roja sobre el observatorio."},
    Sample{"Telescopio del observatorio", "Ciencia", "2023", "La cúpula abierta a las estrellas."},
    Sample{"Cometa sobre la meseta", "Ciencia", "2024", "Un cometa cruza el cielo de la noche."},
};

// Dealt out in turn by index, so the sixth stamp (index 5) starts again at "A". The array's size
// is the cycle's length, and adding an entry changes the tariff of most stamps.
constexpr std::array<std::string_view, 5> kTariffs = {"A", "A2", "B", "C", "Z"};

// Most pictures are JPEG, as photographs of stamps would be; every sixth is PNG so both decoders are used.
bool isPng(std::size_t index) {
    // Indexes 0, 6 and 12 give PNG. Both the file name's extension and the encoder are chosen
    // through this function, so that the name and the bytes of a picture agree.
    return index % 6 == 0;
}

// Turns the table's rows into records that own their text. Names count from 1 while indexes count
// from 0: index 0 becomes sello-01.png with tariff "A", and index 6 becomes sello-07.png with
// tariff "A2", as 6 % 5 is 1. Inserting a row in the middle of the table therefore renames the
// pictures of all rows after it and shifts their tariffs; a row added at the end leaves the others
// as they are.
std::vector<CatalogueStamp> buildStamps() {
    std::vector<CatalogueStamp> stamps;
    stamps.reserve(kSamples.size());
    for (std::size_t index = 0; index < kSamples.size(); ++index) {
        const Sample& sample = kSamples[index];
        stamps.push_back(CatalogueStamp{
            .nombre = std::string(sample.nombre),
            .tema = std::string(sample.tema),
            .year = std::string(sample.year),
            .picture = fmt::format("sello-{:02}.{}", index + 1, isPng(index) ? "png" : "jpg"),
            .descripcion = std::string(sample.descripcion),
            .tarifa = std::string(kTariffs[index % kTariffs.size()]),
        });
    }
    return stamps;
}

}  // namespace

const std::vector<CatalogueStamp>& SampleCatalogue::stamps() {
    // Built on the first call, which the language makes safe when several threads arrive together.
    // The reference returned stays valid until the program ends, and the records never change.
    static const std::vector<CatalogueStamp> stamps = buildStamps();
    return stamps;
}

void SampleCatalogue::forEach(const std::function<void(const CatalogueStamp&, const StampPicture&)>& insert) {
    // Pictures are made one at a time and dropped after their insert, so only one encoded picture
    // is held here at once.
    for (std::size_t index = 0; index < stamps().size(); ++index) {
        const StampPicture encoded = picture(index);
        // An empty encoding is treated as failure, and the stamp is not passed on. Stamps before
        // it have already been inserted by then, so a caller that wants all or nothing has to undo
        // them itself, for example by running this inside a transaction. An exception thrown by
        // `insert` ends the loop in the same way.
        if (encoded.bytes.empty()) {
            throw DatabaseError(fmt::format("cannot encode the sample picture {}", stamps()[index].picture));
        }
        insert(stamps()[index], encoded);
    }
}

// `index` is a position in stamps() and is not checked here. The content type is set beside the
// encoder that produced the bytes, so the two match. A failed encoding shows only as empty bytes,
// which forEach() tests for; other callers have to do so themselves.
StampPicture SampleCatalogue::picture(std::size_t index) {
    const runtime::Picture picture = StampPainter::paint(index);
    if (isPng(index)) {
        const auto bytes = runtime::PngEncoder::encode(picture);
        return StampPicture{"image/png", {bytes.begin(), bytes.end()}};
    }
    const auto bytes = runtime::JpegEncoder::encode(picture, 90);
    return StampPicture{"image/jpeg", {bytes.begin(), bytes.end()}};
}

}  // namespace tarvena
